// The sound module's entry for the program's game check (sound_checks_entry.h).
#include "platform/audio/sound_checks_entry.h"

#include <type_traits>

#include "platform/audio/sound_checks.h"

extern "C" __attribute__((visibility("default"))) bool harloSoundChecksWave(const uint8_t* image, size_t size,
                                                                             std::string* why) {
  return harlo::waveAcceptable(image, size, *why);
}

// The type the program casts the symbol to.
static_assert(std::is_same_v<decltype(&harloSoundChecksWave), harlo::SoundChecksWave>);
