#pragma once
// Sound fixtures: WAVE files in the encodings a game's waves use, small MIDI
// files, and the level of rendered output in time windows.
#include <cstdint>
#include <string>
#include <vector>

namespace harlo::test {

using Bytes = std::vector<uint8_t>;

enum class WaveCoding { pcm8, pcm16, msAdpcm, imaAdpcm };

struct WaveSpec {
  WaveCoding coding = WaveCoding::pcm16;
  int channels = 1;
  int rate = 22050;
  double seconds = 0.25;
  double amplitude = 0.5;  // of full scale
  double frequency = 440;
};

// A RIFF WAVE file of a sine tone, encoded as `spec` says (the ADPCM codings
// with real encoders, so the decoded tone is close to the sine).
Bytes makeWave(const WaveSpec& spec);

// A format-0 MIDI file at 480 ticks per quarter and 120 beats a minute (a tick is
// about 1.04 ms): each note is {start tick, length in ticks, key, channel}; the
// track ends at `endTick` (0: at the last note-off). Program 0 on every channel.
struct MidiNote {
  int start;
  int length;
  int key;
  int channel = 0;
};
Bytes makeMidi(const std::vector<MidiNote>& notes, int endTick = 0);

// Largest absolute sample of each window of `windowFrames` frames of
// interleaved 16-bit stereo.
std::vector<int> windowPeaks(const std::vector<int16_t>& stereo, int windowFrames);

// The TimGM6mb SoundFont that bit-exact checks are pinned to, or "" when it is
// not installed.
std::string pinnedSoundFont();

// Kills the process `pid` (a child of this process) and waits until it has
// ended, without reaping it: its parent code finds it ended as it would find a
// checker that died by itself.
void killAndAwaitEnd(int pid);

}  // namespace harlo::test
