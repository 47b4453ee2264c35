/*
 * Builds the WAVE and MIDI bytes the sound tests feed in, and measures what comes out. makeWave
 * first computes a sine as one vector of 16-bit range samples per channel, then interleaves it as
 * PCM or passes it to one of two ADPCM encoders; each path ends in riff, which wraps the coded
 * data in chunks. makeMidi works apart from that: it turns notes into events, sorts them by tick
 * and writes the gaps between them. Output is appended to a growing byte vector, so the order of
 * the put calls is the file layout.
 */
#include "tests/sound/sound_fixtures.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace harlo::test {
namespace {

// Low byte first, as RIFF wants. Masking also gives negative samples their two's complement bytes:
// -2 becomes FE FF.
void put16(Bytes& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put32(Bytes& out, uint32_t v) {
  put16(out, static_cast<int>(v & 0xFFFF));
  put16(out, static_cast<int>(v >> 16));
}
void putTag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

std::vector<std::vector<int>> sineSamples(const WaveSpec& spec) {
  const int frames = static_cast<int>(spec.seconds * spec.rate);
  std::vector<std::vector<int>> channels(spec.channels, std::vector<int>(frames));
  for (int c = 0; c < spec.channels; ++c) {
    for (int i = 0; i < frames; ++i) {
      // The second channel a fifth higher, so the two differ.
      const double f = spec.frequency * (c == 0 ? 1.0 : 1.5);
      channels[c][i] = static_cast<int>(std::lround(32767 * spec.amplitude * std::sin(2 * M_PI * f * i / spec.rate)));
    }
  }
  return channels;
}

// Step sizes of IMA ADPCM. The encoder's index moves through this table and is clamped to 0..88,
// its last entry.
const int imaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int imaIndexShift[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// One channel's encoder. The predictor follows the value a decoder will rebuild, not the true
// sample, so coding errors are corrected by later codes instead of adding up. From predictor 0 and
// index 0, sample 100 meets step 7: all three magnitude bits are set, delta is 0 + 7 + 3 + 1 = 11,
// the predictor becomes 11 and the index 8.
struct ImaState {
  int predictor = 0;
  int index = 0;
  int encode(int sample) {
    const int step = imaSteps[index];
    int diff = sample - predictor;
    int code = 0;
    if (diff < 0) {
      code = 8;
      diff = -diff;
    }
    // Even code 0 moves the predictor by an eighth of the step, because the decoder adds the same
    // term.
    int delta = step >> 3;
    if (diff >= step) { code |= 4; diff -= step; delta += step; }
    if (diff >= step >> 1) { code |= 2; diff -= step >> 1; delta += step >> 1; }
    if (diff >= step >> 2) { code |= 1; delta += step >> 2; }
    predictor = std::clamp(predictor + ((code & 8) ? -delta : delta), -32768, 32767);
    index = std::clamp(index + imaIndexShift[code & 7], 0, 88);
    return code;
  }
};

// Indexed by the code's low four bits, so the negative codes -8 to -1 sit at 8 to 15. Values are
// in 1/256: 230 shrinks the delta, 768 triples it.
const int msAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
// All seven pairs go into the format chunk, but the encoder predicts with pair 0 only.
const int msCoef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// Format tag 1 (PCM) gets a plain 16-byte format chunk. Other tags add the length-prefixed extra
// bytes and a fact chunk with the true frame count, which padded ADPCM blocks can't tell.
Bytes riff(int formatTag, int channels, int rate, int byteRate, int blockAlign, int bits,
           const Bytes& extra, const Bytes& data, int frames) {
  Bytes fmt;
  put16(fmt, formatTag);
  put16(fmt, channels);
  put32(fmt, static_cast<uint32_t>(rate));
  put32(fmt, static_cast<uint32_t>(byteRate));
  put16(fmt, blockAlign);
  put16(fmt, bits);
  if (formatTag != 1) {
    put16(fmt, static_cast<int>(extra.size()));
    fmt.insert(fmt.end(), extra.begin(), extra.end());
  }
  Bytes out;
  putTag(out, "RIFF");
  // Placeholder, overwritten below once the total size is known.
  put32(out, 0);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, static_cast<uint32_t>(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  if (formatTag != 1) {
    putTag(out, "fact");
    put32(out, 4);
    put32(out, static_cast<uint32_t>(frames));
  }
  putTag(out, "data");
  put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // Chunks are padded to an even length. The data size written above leaves the pad out, while the
  // RIFF size includes it.
  if (data.size() % 2) out.push_back(0);
  const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return out;
}

// Each block opens with a raw sample and step index per channel, so it can be decoded alone. The
// index carries over from the block before. A block holds (256 - 4) * 8 / 4 + 1 = 505 samples per
// channel, in mono and stereo alike.
Bytes imaAdpcm(const WaveSpec& spec, const std::vector<std::vector<int>>& in) {
  const int channels = spec.channels;
  const int blockAlign = 256 * channels;
  // Header sample, then 8 samples per 4-byte word per channel.
  const int samplesPerBlock = (blockAlign - 4 * channels) * 8 / (4 * channels) + 1;
  const int frames = static_cast<int>(in[0].size());
  Bytes data;
  std::vector<ImaState> state(channels);
  for (int start = 0; start < frames; start += samplesPerBlock) {
    // Reads past the end give silence, so the last block is full length too.
    auto sample = [&](int c, int i) { return start + i < frames ? in[c][start + i] : 0; };
    for (int c = 0; c < channels; ++c) {
      state[c].predictor = sample(c, 0);
      put16(data, state[c].predictor);
      data.push_back(static_cast<uint8_t>(state[c].index));
      data.push_back(0);
    }
    for (int word = 1; word < samplesPerBlock; word += 8) {
      // Channels alternate in runs of 8 samples, which make 4 bytes, with the earlier sample in
      // the low nibble.
      for (int c = 0; c < channels; ++c) {
        for (int k = 0; k < 8; k += 2) {
          const int lo = state[c].encode(sample(c, word + k));
          const int hi = state[c].encode(sample(c, word + k + 1));
          data.push_back(static_cast<uint8_t>(lo | (hi << 4)));
        }
      }
    }
  }
  Bytes extra;
  put16(extra, samplesPerBlock);
  return riff(0x11, channels, spec.rate, spec.rate * blockAlign / samplesPerBlock, blockAlign, 4, extra, data, frames);
}

// Unlike the IMA encoder, this one starts afresh in every block, with delta 16 and two raw
// samples. A block holds (256 - 7) * 2 + 2 = 500 samples per channel.
Bytes msAdpcm(const WaveSpec& spec, const std::vector<std::vector<int>>& in) {
  const int channels = spec.channels;
  const int blockAlign = 256 * channels;
  // Two header samples, then two samples per byte per channel.
  const int samplesPerBlock = (blockAlign - 7 * channels) * 2 / channels + 2;
  const int frames = static_cast<int>(in[0].size());
  Bytes data;
  for (int start = 0; start < frames; start += samplesPerBlock) {
    auto sample = [&](int c, int i) { return start + i < frames ? in[c][start + i] : 0; };
    std::vector<int> delta(channels, 16), s1(channels), s2(channels);
    for (int c = 0; c < channels; ++c) data.push_back(0);  // predictor 0: (256, 0)
    for (int c = 0; c < channels; ++c) put16(data, delta[c]);
    // The newer sample is stored before the older one, and s1 stays the newer of the two during
    // encoding.
    for (int c = 0; c < channels; ++c) put16(data, s1[c] = sample(c, 1));
    for (int c = 0; c < channels; ++c) put16(data, s2[c] = sample(c, 0));
    int pending = -1;
    for (int i = 2; i < samplesPerBlock; ++i) {
      for (int c = 0; c < channels; ++c) {
        const int predicted = (s1[c] * msCoef[0][0] + s2[c] * msCoef[0][1]) / 256;
        // With s1 = 0 and delta 16, sample 100 gives code 6, decodes to 96 and raises delta to 512
        // * 16 / 256 = 32.
        const int code = std::clamp(static_cast<int>(std::lround(double(sample(c, i) - predicted) / delta[c])), -8, 7);
        const int decoded = std::clamp(predicted + code * delta[c], -32768, 32767);
        s2[c] = s1[c];
        s1[c] = decoded;
        delta[c] = std::max(16, msAdapt[code & 15] * delta[c] / 256);
        // Two codes share a byte, the first in the high nibble; in stereo these are the two
        // channels. Each block has 498 codes per channel, an even number, so none is left pending.
        if (pending < 0) {
          pending = code & 15;
        } else {
          data.push_back(static_cast<uint8_t>((pending << 4) | (code & 15)));
          pending = -1;
        }
      }
    }
  }
  Bytes extra;
  put16(extra, samplesPerBlock);
  put16(extra, 7);
  for (const auto& coef : msCoef) {
    put16(extra, coef[0]);
    put16(extra, coef[1]);
  }
  return riff(2, channels, spec.rate, spec.rate * blockAlign / samplesPerBlock, blockAlign, 4, extra, data, frames);
}

// Seven bits a byte, highest group first, with the top bit set on all but the last: 480 becomes 83
// 60. The do loop makes zero still write one byte.
void putVarLen(Bytes& out, uint32_t v) {
  uint8_t stack[5];
  int n = 0;
  do {
    stack[n++] = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v);
  while (n--) out.push_back(static_cast<uint8_t>(stack[n] | (n ? 0x80 : 0)));
}

}  // namespace

Bytes makeWave(const WaveSpec& spec) {
  const auto in = sineSamples(spec);
  const int frames = static_cast<int>(in[0].size());
  switch (spec.coding) {
    case WaveCoding::pcm8: {
      Bytes data;
      // 8-bit WAVE samples are unsigned with silence at 128, so full scale runs from 1 to 255.
      for (int i = 0; i < frames; ++i)
        for (int c = 0; c < spec.channels; ++c) data.push_back(static_cast<uint8_t>(128 + in[c][i] / 256));
      return riff(1, spec.channels, spec.rate, spec.rate * spec.channels, spec.channels, 8, {}, data, frames);
    }
    case WaveCoding::pcm16: {
      Bytes data;
      for (int i = 0; i < frames; ++i)
        for (int c = 0; c < spec.channels; ++c) put16(data, in[c][i]);
      return riff(1, spec.channels, spec.rate, spec.rate * spec.channels * 2, spec.channels * 2, 16, {}, data, frames);
    }
    case WaveCoding::msAdpcm:
      return msAdpcm(spec, in);
    case WaveCoding::imaAdpcm:
      return imaAdpcm(spec, in);
  }
  return {};
}

Bytes makeMidi(const std::vector<MidiNote>& notes, int endTick) {
  struct Event {
    int tick;
    int order;  // note-offs before note-ons at the same tick
    uint8_t status, a, b;
  };
  std::vector<Event> events;
  // Order -1 puts the program changes ahead of any note at tick 0.
  for (int ch = 0; ch < 16; ++ch) events.push_back({0, -1, static_cast<uint8_t>(0xC0 | ch), 0, 0});
  int last = 0;
  for (const MidiNote& n : notes) {
    events.push_back({n.start, 1, static_cast<uint8_t>(0x90 | n.channel), static_cast<uint8_t>(n.key), 100});
    events.push_back({n.start + n.length, 0, static_cast<uint8_t>(0x80 | n.channel), static_cast<uint8_t>(n.key), 0});
    last = std::max(last, n.start + n.length);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& x, const Event& y) { return x.tick != y.tick ? x.tick < y.tick : x.order < y.order; });
  Bytes track;
  // Tempo 500000 us a quarter.
  track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  int now = 0;
  for (const Event& e : events) {
    putVarLen(track, static_cast<uint32_t>(e.tick - now));
    now = e.tick;
    track.push_back(e.status);
    track.push_back(e.a);
    // A program change carries one data byte; a second would be read as the next delta time.
    if ((e.status & 0xF0) != 0xC0) track.push_back(e.b);
  }
  // An endTick before the last event is raised to that event's tick, so the gap can't go negative.
  putVarLen(track, static_cast<uint32_t>(std::max(endTick ? endTick : last, now) - now));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  // MIDI lengths are big-endian, so put32 would not do here.
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(track.size() >> (8 * i)));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

// Steps through whole windows only and drops a shorter tail. The peak covers both channels.
// windowFrames must be positive, or the loop would not advance.
std::vector<int> windowPeaks(const std::vector<int16_t>& stereo, int windowFrames) {
  std::vector<int> peaks;
  for (size_t start = 0; start + 2 * static_cast<size_t>(windowFrames) <= stereo.size(); start += 2 * windowFrames) {
    int peak = 0;
    for (size_t i = start; i < start + 2 * static_cast<size_t>(windowFrames); ++i) peak = std::max(peak, std::abs(int(stereo[i])));
    peaks.push_back(peak);
  }
  return peaks;
}

std::string pinnedSoundFont() {
  const std::string path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  // The error_code overload makes a failed lookup return false instead of throwing.
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored) ? path : "";
}

void killAndAwaitEnd(int pid) {
  ::kill(pid, SIGKILL);
  // WNOWAIT leaves it a zombie for its parent code to reap.
  siginfo_t info{};
  ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
}

}  // namespace harlo::test
