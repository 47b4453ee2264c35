// The sound module's entry for the program's MIDI check (sound_module_entry.h).
#include "platform/audio/midi_check_module_entry.h"

#include <type_traits>

#include "platform/audio/midi_check.h"

extern "C" __attribute__((visibility("default"))) bool harloMidiCheckModuleLoadMidiFile(const char* fileName,
                                                                                    std::vector<uint8_t>* bytes) {
  return harlo::loadMidiFile(fileName, *bytes);
}

// The type the program casts the symbol to.
static_assert(std::is_same_v<decltype(&harloMidiCheckModuleLoadMidiFile), harlo::MidiCheckModuleLoadMidiFile>);
