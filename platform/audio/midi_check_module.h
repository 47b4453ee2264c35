#pragma once
// The program's side of the MIDI check module (harlo-midi-check.so): the MIDI
// check of the recording back-end (midi_check.h) is carried out by the module,
// which the first check opens.
namespace harlo {

// Starts opening the module on a thread of its own, so that loading FluidSynth
// and its libraries (about 20 ms) overlaps the engine's start instead of
// delaying the first piece; the first check waits for it.
void openMidiCheckModuleAhead();
// Waits for that thread; before the program ends.
void settleMidiCheckModule();

}  // namespace harlo
