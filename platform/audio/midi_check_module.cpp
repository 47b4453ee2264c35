// The program's MIDI check: the check needs FluidSynth, which the program does not
// link, so the first check (or openMidiCheckModuleAhead) opens the sound module
// harlo-sound.so and every check goes to it. When the module cannot be opened
// the piece does not play, and the reason is said once on standard error.
#include "platform/audio/midi_check_module.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/midi_check.h"
#include "platform/audio/midi_check_module_entry.h"
#include "platform/core/program_module.h"

namespace harlo {
namespace {

std::thread opening;  // openMidiCheckModuleAhead's; joined by settleMidiCheckModule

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

void openMidiCheckModuleAhead() {
  if (!opening.joinable()) opening = std::thread([] { moduleCheck(); });
}

void settleMidiCheckModule() {
  if (opening.joinable()) opening.join();
}

bool loadMidiFile(const char* fileName, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const MidiCheckModuleLoadMidiFile check = moduleCheck();
  return check != nullptr && check(fileName, &bytes);
}

}  // namespace harlo
