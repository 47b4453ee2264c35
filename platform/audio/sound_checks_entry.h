#pragma once
// The entries of the sound module (harlo-sound.so) that the program's game
// check looks up by name (sound_checks.h).
#include <cstddef>
#include <cstdint>
#include <string>

namespace harlo {

constexpr const char* soundChecksModuleFile = "harlo-sound.so";
constexpr const char* soundChecksWaveSymbol = "harloSoundChecksWave";
constexpr const char* soundChecksMidiSymbol = "harloSoundChecksMidi";
// waveAcceptable and midiAccepted (both MIDI gates) of the module.
using SoundChecksWave = bool (*)(const uint8_t* image, size_t size, std::string* why);
using SoundChecksMidi = bool (*)(const uint8_t* data, size_t size);

}  // namespace harlo
