#pragma once
// Whether a MIDI file plays. FluidSynth accepts any bytes when a file is added,
// and a damaged, empty or zero-length file that loops can keep the synthesizer
// busy for ever, so every file is tried before it plays: a throwaway synthesizer
// without a SoundFont adds it, plays it and renders 64 frames, and the file is
// accepted only when the player is then playing a piece of more than 0 ticks.
// Well under a millisecond for the files a game holds.
#include <cstddef>
#include <cstdint>

namespace harlo {

bool midiPlayable(const uint8_t* data, size_t size);

// Turns FluidSynth's messages on stderr off (failures are silent); idempotent.
void silenceFluidSynth();

}  // namespace harlo
