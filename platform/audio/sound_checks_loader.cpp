// The program's side of the game check's wave question: SDL is in the sound
// module, which the first question opens; a game check that meets no sound never
// loads it. MIDI pieces go to the program's own MIDI check (midi_check.h).
#include <mutex>
#include <string>

#include "platform/audio/midi_check.h"
#include "platform/audio/sound_checks.h"
#include "platform/audio/sound_checks_entry.h"
#include "platform/core/program_module.h"

namespace harlo {
namespace {

struct SoundChecksModule {
  SoundChecksWave wave = nullptr;
  std::string error;
};

const SoundChecksModule& soundChecksModule() {
  static SoundChecksModule module;
  static std::once_flag once;
  std::call_once(once, [] {
    if (void* handle = openProgramModule(soundChecksModuleFile, module.error))
      module.wave = reinterpret_cast<SoundChecksWave>(programModuleSymbol(handle, soundChecksWaveSymbol, module.error));
  });
  return module;
}

}  // namespace

bool soundChecksAvailable(std::string& why) {
  const SoundChecksModule& module = soundChecksModule();
  if (!module.wave) {
    why = "the sound module " + std::string(soundChecksModuleFile) + " does not open (" + module.error + ")";
    return false;
  }
  return midiChecksAvailable(why);
}

bool waveAcceptable(const uint8_t* image, size_t size, std::string& why) {
  const SoundChecksModule& module = soundChecksModule();
  if (!module.wave) return soundChecksAvailable(why);
  return module.wave(image, size, &why);
}

}  // namespace harlo
