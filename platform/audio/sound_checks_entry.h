#pragma once
// The entry of the sound module (harlo-sound.so) that the program's game
// check looks up by name (sound_checks.h).
#include <cstddef>
#include <cstdint>
#include <string>

namespace harlo {

constexpr const char* soundChecksModuleFile = "harlo-sound.so";
constexpr const char* soundChecksWaveSymbol = "harloSoundChecksWave";
// waveAcceptable of the module.
using SoundChecksWave = bool (*)(const uint8_t* image, size_t size, std::string* why);

}  // namespace harlo
