#pragma once
// The demo's sounds and music, made by code.
//
// Sounds are RIFF WAVE files of PCM samples (8-bit unsigned or 16-bit signed,
// mono or stereo, 11025 to 44100 Hz), synthesised from oscillators, filtered
// noise and envelopes with fixed seeds. Music pieces are standard MIDI files
// (format 1, 480 ticks to the quarter note) for General MIDI instruments, each a
// whole number of bars whose last note ends where the piece starts again, so it
// loops without a gap.
#include <cstdint>
#include <string>
#include <vector>

namespace harlo::demo {

struct WaveFormat {
  int sampleRate = 22050;
  int channels = 1;       // 1 or 2
  int bitsPerSample = 16;  // 8 or 16
};

// Samples -1..1; `right` empty for mono (a stereo format then repeats `left`).
std::vector<uint8_t> waveFile(const WaveFormat& format, const std::vector<double>& left,
                              const std::vector<double>& right = {});

struct NamedFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Every sound effect: bell, chime, door, steps, rain (loop), wind (loop),
// thunder, musicbox.
std::vector<NamedFile> makeSounds();
// Every piece of music: title, day, night.
std::vector<NamedFile> makeMusic();

// The melody the title theme and the music box share, as (MIDI pitch, length in
// beats) with pitch 0 for a rest.
struct Note {
  int pitch;
  double beats;
};
const std::vector<Note>& titleMelody();

}  // namespace harlo::demo
