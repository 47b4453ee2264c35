#pragma once
// Whether a MIDI file plays. FluidSynth accepts any bytes when a file is added,
// and a damaged, empty or zero-length file that loops can keep the synthesizer
// busy for ever, so every file passes two gates before a player gets it:
//   1. our own strict reading of its structure (platform/core/midi_file.h), so
//      that the synthesizer's parser only ever sees a well-formed file;
//   2. the synthesizer's own trial: a throwaway synthesizer without a SoundFont
//      adds it, plays it and renders 64 frames, and the file is accepted only
//      when the player is then playing a piece of more than 0 ticks. The trial
//      runs in a short-lived child process that is killed at a deadline, so
//      that no file can keep the caller (the GUI thread) waiting longer: a file
//      whose trial does not answer in time is taken as unplayable.
// Well under a millisecond for the structure and a few for the trial.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace harlo {

// How long the trial may take before the file counts as unplayable.
constexpr int kMidiTrialDeadlineMs = 1000;

// The trial, in this process (for the child, tests and fuzzing: it can hang on a
// file the structure gate would refuse).
bool midiPlayable(const uint8_t* data, size_t size);
// The trial in a child process, killed after `deadlineMs`; false when it does
// not answer in time or no child could be started.
bool midiPlayableWithin(const uint8_t* data, size_t size, int deadlineMs);
// Both gates: the structure, then the trial in a child with the deadline above.
bool midiAccepted(const uint8_t* data, size_t size);

// Reads a MIDI file of at most 64 MiB whole into `bytes` and checks it with both
// gates; false when it cannot be read or does not play.
bool loadMidiFile(const char* fileName, std::vector<uint8_t>& bytes);

// Turns FluidSynth's messages on stderr off (failures are silent); idempotent.
void silenceFluidSynth();

}  // namespace harlo
