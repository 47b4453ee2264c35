// Sound effects synthesised from oscillators, filtered noise and envelopes.
#include <algorithm>
#include <cmath>

#include "audio.h"
#include "exact_math.h"

namespace harlo::demo {

std::vector<uint8_t> waveFile(const WaveFormat& format, const std::vector<double>& left,
                              const std::vector<double>& right) {
  const uint32_t frames = static_cast<uint32_t>(left.size());
  const uint32_t bytesPerSample = static_cast<uint32_t>(format.bitsPerSample / 8);
  const uint32_t blockAlign = bytesPerSample * static_cast<uint32_t>(format.channels);
  const uint32_t dataBytes = frames * blockAlign;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes + 1);
  auto text = [&](const char* s) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(s[i]));
  };
  auto put16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  const uint32_t pad = dataBytes % 2;
  text("RIFF");
  put32(36 + dataBytes + pad);
  text("WAVE");
  text("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(static_cast<uint32_t>(format.channels));
  put32(static_cast<uint32_t>(format.sampleRate));
  put32(static_cast<uint32_t>(format.sampleRate) * blockAlign);
  put16(blockAlign);
  put16(static_cast<uint32_t>(format.bitsPerSample));
  text("data");
  put32(dataBytes);
  auto sample = [&](double v) {
    v = std::clamp(v, -1.0, 1.0);
    if (format.bitsPerSample == 8) {
      out.push_back(static_cast<uint8_t>(std::floor(v * 127.0 + 128.5)));
    } else {
      const int s = static_cast<int>(std::floor(v * 32767.0 + 0.5));
      put16(static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(s))));
    }
  };
  for (uint32_t i = 0; i < frames; ++i) {
    sample(left[i]);
    if (format.channels == 2) sample(right.empty() ? left[i] : right[i]);
  }
  if (pad) out.push_back(0);
  return out;
}

namespace {

// RBJ biquad filters.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  static Biquad make(int kind, double frequency, double q, double rate) {
    const double w = 2 * pi * frequency / rate;
    const double cw = cosExact(w), sw = sinExact(w);
    const double alpha = sw / (2 * q);
    double b0, b1, b2;
    if (kind == 0) {  // low-pass
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
    } else if (kind == 1) {  // high-pass
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
    } else {  // band-pass, 0 dB peak
      b0 = alpha, b1 = 0, b2 = -alpha;
    }
    const double a0 = 1 + alpha;
    Biquad f;
    f.b0 = b0 / a0, f.b1 = b1 / a0, f.b2 = b2 / a0;
    f.a1 = -2 * cw / a0, f.a2 = (1 - alpha) / a0;
    return f;
  }
  static Biquad lowPass(double f, double rate, double q = 0.707) { return make(0, f, q, rate); }
  static Biquad highPass(double f, double rate, double q = 0.707) { return make(1, f, q, rate); }
  static Biquad bandPass(double f, double rate, double q) { return make(2, f, q, rate); }

  // New coefficients, the same state: a filter swept while it runs.
  void retune(const Biquad& other) {
    b0 = other.b0, b1 = other.b1, b2 = other.b2, a1 = other.a1, a2 = other.a2;
  }

  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

using Samples = std::vector<double>;

Samples silence(double seconds, int rate) { return Samples(static_cast<size_t>(seconds * rate), 0.0); }

// Scales the samples so that the loudest reaches `peak`.
void normalise(Samples& s, double peak) {
  double top = 0;
  for (double v : s) top = std::max(top, std::fabs(v));
  if (top <= 0) return;
  for (double& v : s) v *= peak / top;
}

void normalise(Samples& l, Samples& r, double peak) {
  double top = 0;
  for (double v : l) top = std::max(top, std::fabs(v));
  for (double v : r) top = std::max(top, std::fabs(v));
  if (top <= 0) return;
  for (double& v : l) v *= peak / top;
  for (double& v : r) v *= peak / top;
}

// Short fades at both ends so that nothing clicks.
void fadeEnds(Samples& s, int rate, double seconds = 0.01) {
  const size_t n = std::min(s.size() / 2, static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < n; ++i) {
    const double g = static_cast<double>(i) / n;
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

// A partial: a sine of `frequency` with exponential decay `tau` seconds, added
// from `start`.
void addPartial(Samples& s, int rate, double start, double frequency, double amplitude, double tau, double phase = 0) {
  const size_t first = static_cast<size_t>(start * rate);
  const double step = 2 * pi * frequency / rate;
  const double decay = expExact(-1.0 / (tau * rate));
  // A recursive oscillator keeps the cost down; it is exact enough for sound.
  double c = cosExact(step);
  double y0 = sinExact(phase), y1 = sinExact(phase - step);
  double gain = amplitude;
  const double attack = 0.002 * rate;
  for (size_t i = first; i < s.size() && gain > 1e-5; ++i) {
    const double k = static_cast<double>(i - first);
    const double env = k < attack ? k / attack : 1.0;
    s[i] += y0 * gain * env;
    const double y2 = 2 * c * y0 - y1;
    y1 = y0, y0 = y2;
    gain *= decay;
  }
}

// --- the effects -----------------------------------------------------------------

// The clock tower's great bell: one strike with its hum dying away.
Samples bell(int rate) {
  Samples s = silence(5.0, rate);
  const double f = 196.0;  // G3
  struct P {
    double ratio, amplitude, tau;
  };
  for (const P& p : {P{0.5, 0.5, 3.2}, P{1.0, 0.8, 2.4}, P{1.003, 0.4, 2.4}, P{1.19, 0.45, 1.6}, P{1.5, 0.3, 1.3},
                     P{2.0, 0.6, 1.1}, P{2.52, 0.25, 0.8}, P{2.66, 0.2, 0.7}, P{3.01, 0.25, 0.5}, P{4.1, 0.15, 0.3},
                     P{5.4, 0.1, 0.2}}) {
    addPartial(s, rate, 0.0, f * p.ratio, p.amplitude, p.tau);
  }
  // The clapper's knock.
  Random random(1);
  Biquad knock = Biquad::bandPass(900, rate, 1.2);
  for (int i = 0; i < rate / 25; ++i) s[i] += knock(random.signedUnit()) * 0.8 * (1.0 - i / (rate / 25.0));
  normalise(s, 0.85);
  fadeEnds(s, rate, 0.05);
  return s;
}

// The library door's little bell: three bright strikes.
Samples chime(int rate) {
  Samples s = silence(2.2, rate);
  const double notes[] = {1567.98, 1318.51, 2093.0, 1567.98};
  const double times[] = {0.0, 0.09, 0.2, 0.42};
  const double gains[] = {0.8, 0.6, 0.7, 0.35};
  for (int n = 0; n < 4; ++n) {
    addPartial(s, rate, times[n], notes[n], gains[n], 0.55);
    addPartial(s, rate, times[n], notes[n] * 2.76, gains[n] * 0.35, 0.18);
    addPartial(s, rate, times[n], notes[n] * 5.40, gains[n] * 0.15, 0.07);
  }
  normalise(s, 0.7);
  fadeEnds(s, rate);
  return s;
}

// A wooden door: a creak as it swings, the latch and the thud as it shuts.
Samples door(int rate) {
  Samples s = silence(1.9, rate);
  Random random(2);
  // The creak: stick-slip pulses whose rate rises and falls, each ringing two
  // resonances of the wood.
  Biquad body1 = Biquad::bandPass(720, rate, 9);
  Biquad body2 = Biquad::bandPass(1460, rate, 7);
  double phase = 0;
  const double creakEnd = 1.05;
  for (size_t i = 0; i < static_cast<size_t>(creakEnd * rate); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double pulseRate = 55 + 60 * sinExact(pi * t / creakEnd) + 12 * sinExact(2 * pi * 7 * t);
    phase += pulseRate / rate;
    double excitation = 0;
    if (phase >= 1) {
      phase -= 1;
      excitation = 1.0 + 0.3 * random.signedUnit();
    }
    const double env = smoothstep(0, 0.1, t) * (1 - smoothstep(creakEnd - 0.25, creakEnd, t));
    s[i] += (body1(excitation) * 1.0 + body2(excitation) * 0.6) * env;
  }
  // The latch: a short bright click.
  const size_t latch = static_cast<size_t>(1.22 * rate);
  Biquad click = Biquad::bandPass(3200, rate, 2);
  for (size_t i = 0; i < static_cast<size_t>(0.012 * rate); ++i) s[latch + i] += click(random.signedUnit()) * 1.4;
  // The thud: a low knock of the frame.
  addPartial(s, rate, 1.22, 82, 0.9, 0.09);
  addPartial(s, rate, 1.22, 141, 0.5, 0.06);
  Biquad thud = Biquad::lowPass(300, rate);
  for (size_t i = 0; i < static_cast<size_t>(0.08 * rate); ++i) {
    s[latch + i] += thud(random.signedUnit()) * 0.9 * (1.0 - static_cast<double>(i) / (0.08 * rate));
  }
  normalise(s, 0.8);
  fadeEnds(s, rate);
  return s;
}

// Footsteps on a wooden floor, coming closer.
Samples steps(int rate) {
  Samples s = silence(2.6, rate);
  Random random(3);
  for (int n = 0; n < 5; ++n) {
    const double start = 0.1 + n * 0.46 + random.range(-0.02, 0.02);
    const double loud = 0.45 + n * 0.13;
    const size_t first = static_cast<size_t>(start * rate);
    addPartial(s, rate, start, 95 + random.range(-8, 8), loud, 0.05);
    addPartial(s, rate, start, 210 + random.range(-15, 15), loud * 0.4, 0.03);
    Biquad heel = Biquad::bandPass(520 + random.range(-60, 60), rate, 1.5);
    const size_t length = static_cast<size_t>(0.05 * rate);
    for (size_t i = 0; i < length && first + i < s.size(); ++i) {
      s[first + i] += heel(random.signedUnit()) * loud * 1.5 * (1.0 - static_cast<double>(i) / length);
    }
    // The toe, a little after the heel.
    const size_t toe = first + static_cast<size_t>(0.075 * rate);
    Biquad tap = Biquad::bandPass(1300, rate, 2);
    for (size_t i = 0; i < static_cast<size_t>(0.02 * rate) && toe + i < s.size(); ++i) {
      s[toe + i] += tap(random.signedUnit()) * loud * 0.6;
    }
  }
  normalise(s, 0.8);
  fadeEnds(s, rate);
  return s;
}

// Makes the last `overlap` samples fade into the first ones, so that the sound
// loops without a seam; the result is `overlap` samples shorter.
Samples loopable(const Samples& raw, size_t overlap) {
  const size_t n = raw.size() - overlap;
  Samples s(raw.begin(), raw.begin() + static_cast<long>(n));
  for (size_t i = 0; i < overlap; ++i) {
    const double t = static_cast<double>(i) / overlap;
    s[i] = raw[i] * t + raw[n + i] * (1 - t);
  }
  return s;
}

// Steady rain with drops on a window, in stereo; loops.
void rain(int rate, Samples& left, Samples& right) {
  const double seconds = 4.0, overlap = 0.5;
  const size_t total = static_cast<size_t>((seconds + overlap) * rate);
  Random random(4);
  for (int channel = 0; channel < 2; ++channel) {
    Samples raw(total, 0.0);
    Biquad low = Biquad::lowPass(5200, rate);
    Biquad high = Biquad::highPass(350, rate);
    Biquad body = Biquad::bandPass(1400, rate, 0.6);
    for (size_t i = 0; i < total; ++i) {
      const double noise = random.signedUnit();
      raw[i] = high(low(noise)) * 0.35 + body(noise) * 0.25;
    }
    // Drops: tiny pitched ticks.
    for (int d = 0; d < 260; ++d) {
      const double start = random.range(0, seconds + overlap - 0.05);
      const double tau = random.range(0.004, 0.012);
      const double amplitude = random.range(0.05, 0.22);
      const double frequency = random.range(1800, 4200);
      addPartial(raw, rate, start, frequency, amplitude, tau);
    }
    Samples looped = loopable(raw, static_cast<size_t>(overlap * rate));
    (channel == 0 ? left : right) = std::move(looped);
  }
  normalise(left, right, 0.6);
}

// Wind over the hill at dawn, rising and falling; loops.
Samples wind(int rate) {
  const double seconds = 6.0, overlap = 0.8;
  const size_t total = static_cast<size_t>((seconds + overlap) * rate);
  Samples raw(total, 0.0);
  Random random(5);
  Biquad band = Biquad::bandPass(600, rate, 2.5);
  for (size_t i = 0; i < total; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Whole cycles over the loop's length keep the swell continuous.
    const double swell = 0.55 + 0.3 * sinExact(2 * pi * t / seconds) + 0.15 * sinExact(2 * pi * 3 * t / seconds + 1);
    const double centre = 380 + 260 * swell;
    if (i % 64 == 0) band.retune(Biquad::bandPass(centre, rate, 2.5));
    raw[i] = band(random.signedUnit()) * swell;
  }
  Samples s = loopable(raw, static_cast<size_t>(overlap * rate));
  normalise(s, 0.6);
  return s;
}

// Thunder: a crack, then a long rumble.
Samples thunder(int rate) {
  Samples s = silence(4.0, rate);
  Random random(6);
  Biquad crack = Biquad::highPass(800, rate);
  Biquad rumble = Biquad::lowPass(180, rate);
  Biquad rumble2 = Biquad::lowPass(120, rate);
  double bump = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double noise = random.signedUnit();
    if (i % 441 == 0) bump = 0.6 + 0.4 * random.unit();
    const double crackEnv = t < 0.25 ? expExact(-t * 18) : 0.0;
    const double rumbleEnv = smoothstep(0.0, 0.2, t) * expExact(-t * 0.9) * bump;
    s[i] = crack(noise) * crackEnv * 0.8 + rumble2(rumble(noise)) * rumbleEnv * 6.0;
  }
  normalise(s, 0.9);
  fadeEnds(s, rate, 0.2);
  return s;
}

// The music box: the title melody on plucked steel tines, slowing down at the
// end as the spring runs out.
void musicBox(int rate, Samples& left, Samples& right) {
  const auto& melody = titleMelody();
  double beats = 0;
  for (const Note& n : melody) beats += n.beats;
  const double beatSeconds = 0.5;
  const double seconds = beats * beatSeconds * 1.25 + 2.5;
  left = silence(seconds, rate);
  right = silence(seconds, rate);
  double time = 0.3;
  double position = 0;
  for (const Note& n : melody) {
    // Tempo falls to 60 % over the last quarter of the tune.
    const double progress = position / beats;
    const double slow = progress > 0.75 ? 1.0 + (progress - 0.75) * 2.2 : 1.0;
    if (n.pitch > 0) {
      const double f = 440.0 * powExact(2.0, (n.pitch + 12 - 69) / 12.0);
      const double pan = 0.5 + (n.pitch - 72) / 40.0;
      for (int channel = 0; channel < 2; ++channel) {
        Samples& out = channel == 0 ? left : right;
        const double g = channel == 0 ? 1 - pan : pan;
        addPartial(out, rate, time, f, 0.5 * g, 1.1);
        addPartial(out, rate, time, f * 2.0, 0.12 * g, 0.5);
        addPartial(out, rate, time, f * 5.93, 0.08 * g, 0.05);
        // The comb's second tine, a little out of tune, for the shimmer.
        addPartial(out, rate, time, f * 1.003, 0.2 * g, 0.9, 1.0);
      }
    }
    time += n.beats * beatSeconds * slow;
    position += n.beats;
  }
  normalise(left, right, 0.7);
  fadeEnds(left, rate, 0.3);
  fadeEnds(right, rate, 0.3);
}

}  // namespace

std::vector<NamedFile> makeSounds() {
  std::vector<NamedFile> files;
  files.push_back({"bell", waveFile({22050, 1, 16}, bell(22050))});
  files.push_back({"chime", waveFile({44100, 1, 16}, chime(44100))});
  files.push_back({"door", waveFile({22050, 1, 16}, door(22050))});
  files.push_back({"steps", waveFile({22050, 1, 8}, steps(22050))});
  Samples l, r;
  rain(22050, l, r);
  files.push_back({"rain", waveFile({22050, 2, 16}, l, r)});
  files.push_back({"wind", waveFile({11025, 1, 8}, wind(11025))});
  files.push_back({"thunder", waveFile({22050, 1, 16}, thunder(22050))});
  musicBox(44100, l, r);
  files.push_back({"musicbox", waveFile({44100, 2, 16}, l, r)});
  return files;
}

}  // namespace harlo::demo
