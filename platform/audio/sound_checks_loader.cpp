// The program's side of the game check's sound questions: SDL and FluidSynth
// are in the sound module, which the first question opens; a game check that
// meets no sound never loads it.
#include <mutex>
#include <string>

#include "platform/audio/midi_check.h"
#include "platform/audio/sound_checks.h"
#include "platform/audio/sound_checks_entry.h"
#include "platform/core/midi_file.h"
#include "platform/core/program_module.h"

namespace harlo {
namespace {

struct SoundChecksModule {
  SoundChecksWave wave = nullptr;
  SoundChecksMidi midi = nullptr;
  std::string error;
};

const SoundChecksModule& soundChecksModule() {
  static SoundChecksModule module;
  static std::once_flag once;
  std::call_once(once, [] {
    void* handle = openProgramModule(soundChecksModuleFile, module.error);
    if (!handle) return;
    module.wave = reinterpret_cast<SoundChecksWave>(programModuleSymbol(handle, soundChecksWaveSymbol, module.error));
    if (module.wave)
      module.midi = reinterpret_cast<SoundChecksMidi>(programModuleSymbol(handle, soundChecksMidiSymbol, module.error));
  });
  return module;
}

}  // namespace

bool soundChecksAvailable(std::string& why) {
  const SoundChecksModule& module = soundChecksModule();
  if (module.wave && module.midi) return true;
  why = "the sound module " + std::string(soundChecksModuleFile) + " does not open (" + module.error + ")";
  return false;
}

bool waveAcceptable(const uint8_t* image, size_t size, std::string& why) {
  const SoundChecksModule& module = soundChecksModule();
  if (!module.wave) return soundChecksAvailable(why);
  return module.wave(image, size, &why);
}

bool midiAccepted(const uint8_t* data, size_t size) {
  // A file the structure refuses never needs the module.
  if (readMidiFile(data, size).fault != MidiFault::none) return false;
  const SoundChecksModule& module = soundChecksModule();
  return module.midi && module.midi(data, size);
}

}  // namespace harlo
