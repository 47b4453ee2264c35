#pragma once
// The entry of the MIDI check module (harlo-midi-check.so) that the program looks
// up by name.
#include <cstdint>
#include <vector>

namespace harlo {

constexpr const char* midiCheckModuleFile = "harlo-midi-check.so";
constexpr const char* midiCheckModuleLoadMidiFileSymbol = "harloMidiCheckModuleLoadMidiFile";
// loadMidiFile (midi_check.h) of the module.
using MidiCheckModuleLoadMidiFile = bool (*)(const char* fileName, std::vector<uint8_t>* bytes);

}  // namespace harlo
