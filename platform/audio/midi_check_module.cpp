// The program's MIDI check: the check needs FluidSynth, which the program does
// not link, so the first check opens the module harlo-midi-check.so and every
// check goes to it: a game that plays no music never loads FluidSynth. When the
// module cannot be opened the piece does not play, and the reason is said once
// on standard error.
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/audio/midi_check.h"
#include "platform/audio/midi_check_module_entry.h"
#include "platform/core/program_module.h"

namespace harlo {
namespace {

MidiCheckModuleLoadMidiFile moduleCheck() {
  static MidiCheckModuleLoadMidiFile check = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    std::string error;
    if (void* module = openProgramModule(midiCheckModuleFile, error))
      check = reinterpret_cast<MidiCheckModuleLoadMidiFile>(
          programModuleSymbol(module, midiCheckModuleLoadMidiFileSymbol, error));
    if (check == nullptr)
      std::fprintf(stderr, "harlo: no music: the MIDI check module does not open (%s)\n", error.c_str());
  });
  return check;
}

}  // namespace

bool loadMidiFile(const char* fileName, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const MidiCheckModuleLoadMidiFile check = moduleCheck();
  return check != nullptr && check(fileName, &bytes);
}

}  // namespace harlo
