#pragma once
// The synthesizer's own trial of a MIDI file, in this process: a throwaway
// synthesizer without a SoundFont adds the file, plays it and renders 64 frames,
// and the file plays when the player is then playing a piece of more than 0
// ticks. FluidSynth takes any bytes, and a few damaged ones keep it busy for
// ever, so the player runs this trial only in its checker process
// (midi_check.h), behind its own structure gate; tests and fuzzing call it
// directly.
#include <cstddef>
#include <cstdint>

namespace harlo {

bool midiPlayable(const uint8_t* data, size_t size);

// FluidSynth computes its tables (conversions, interpolation) when the first
// synthesizer of a process is made, some milliseconds of work: made here once,
// ahead of the first trial, on a synthesizer made as a trial makes it.
// Idempotent.
void prepareMidiTrials();

// Turns FluidSynth's messages on stderr off (failures are silent); idempotent.
void silenceFluidSynth();

}  // namespace harlo
