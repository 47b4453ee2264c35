// The sound module's entries for the program's game check (sound_checks_entry.h).
#include "platform/audio/sound_checks_entry.h"

#include <type_traits>

#include "platform/audio/midi_check.h"
#include "platform/audio/sound_checks.h"

extern "C" __attribute__((visibility("default"))) bool harloSoundChecksWave(const uint8_t* image, size_t size,
                                                                             std::string* why) {
  return harlo::waveAcceptable(image, size, *why);
}

extern "C" __attribute__((visibility("default"))) bool harloSoundChecksMidi(const uint8_t* data, size_t size) {
  return harlo::midiAccepted(data, size);
}

// The types the program casts the symbols to.
static_assert(std::is_same_v<decltype(&harloSoundChecksWave), harlo::SoundChecksWave>);
static_assert(std::is_same_v<decltype(&harloSoundChecksMidi), harlo::SoundChecksMidi>);
