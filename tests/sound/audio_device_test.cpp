// The system back-end on SDL's silent "dummy" and file-writing "disk" drivers:
// waves decode and play once or looping, music comes out of the same device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/music_synth.h"
#include "platform/audio/volume.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/support/game_fixture.h"

namespace harlo::test {
namespace {

constexpr int deviceRate = 44100;

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

template <typename Condition>
bool waitUntil(Condition condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pause(0.02);
  }
  return true;
}

// Starts `piece` looping on the library, as the engine does; its handle.
uint32_t startLoopingPiece(const Bytes& piece) {
  writeFile("temp", piece);
  uint32_t handle = 0;
  midiLibrary().configure(10, -1);
  if (!midiLibrary().load(&handle, "temp")) return 0;
  midiLibrary().prepare(handle);
  midiLibrary().locate(handle, 0, 0);
  midiLibrary().start(handle, PieceRun::play);
  return handle;
}

class AudioDeviceTest : public ::testing::Test {
 protected:
  void openWith(const char* driver) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    useSystemAudio();
  }
  void TearDown() override {
    useRecordingAudio();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
  }
  TempGameDir dir;
};

TEST_F(AudioDeviceTest, EveryWaveCodingDecodes) {
  openWith("dummy");
  ASSERT_EQ(systemAudioDriver(), "dummy");
  for (WaveCoding coding : {WaveCoding::pcm8, WaveCoding::pcm16, WaveCoding::msAdpcm, WaveCoding::imaAdpcm}) {
    for (int channels : {1, 2}) {
      for (int rate : {11025, 22050, 44100}) {
        const Bytes image = makeWave({coding, channels, rate, 0.5});
        waveDevice().play(image.data(), image.size(), false);
        const int expected = deviceRate / 2;
        const std::string what = "coding " + std::to_string(int(coding)) + ", " + std::to_string(channels) +
                                 " channels, " + std::to_string(rate) + " Hz";
        // ADPCM pads its last block.
        EXPECT_GE(systemWaveFrames(), expected * 98 / 100) << what;
        EXPECT_LE(systemWaveFrames(), expected + deviceRate / 20) << what;
        EXPECT_TRUE(systemWaveSounding()) << what;
      }
    }
  }
  waveDevice().stopAll();
  EXPECT_FALSE(systemWaveSounding());
  EXPECT_EQ(systemWaveFrames(), 0);
}

TEST_F(AudioDeviceTest, DamagedWavesPlayNothing) {
  openWith("dummy");
  const Bytes good = makeWave({});
  const std::vector<Bytes> images = {{}, toBytes("RIFF"), Bytes(good.begin(), good.begin() + 40), Bytes(200, 0xFF)};
  for (const Bytes& image : images) {
    waveDevice().play(image.data(), image.size(), true);
    EXPECT_FALSE(systemWaveSounding()) << image.size();
  }
}

TEST_F(AudioDeviceTest, NoDeviceFallsBackToSilence) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(useSystemAudio());
  EXPECT_EQ(systemAudioDriver(), "dummy");
  // The game runs on: the wave device and the music devices work, silently.
  const Bytes image = makeWave({});
  waveDevice().play(image.data(), image.size(), true);
  EXPECT_TRUE(systemWaveSounding());
  writeFile("temp", makeMidi({{0, 480, 60}}));
  uint32_t handle = 0;
  EXPECT_TRUE(midiLibrary().load(&handle, "temp"));
}

// What the back-end writes to standard error while it opens.
std::string stderrOf(const std::function<void()>& run) {
  std::fflush(stderr);
  char name[] = "/tmp/harlo-stderr-XXXXXX";
  const int file = ::mkstemp(name);
  const int saved = ::dup(2);
  ::dup2(file, 2);
  run();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(file);
  std::ifstream in(name);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::unlink(name);
  return text;
}

TEST_F(AudioDeviceTest, WithoutADeviceOneLineSaysSoundIsOffAndWhyAndAlsaSaysNothing) {
  // ALSA on a card no machine has: every step of ALSA's search fails, as on a
  // machine without a sound card.
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("AUDIODEV", "hw:99,0", 1);
  const std::string said = stderrOf([] { EXPECT_FALSE(useSystemAudio()); });
  ::unsetenv("AUDIODEV");
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
  const std::string reason = soundOffReason();
  EXPECT_EQ(reason.rfind("no sound device opened (", 0), 0u) << reason;
  EXPECT_EQ(said, "harlo: sound is off: " + reason + "\n");
  EXPECT_EQ(systemAudioDriver(), "dummy") << "the game runs on, silent";

  // Silence asked for is no news; nor is a device that opens.
  useRecordingAudio();
  EXPECT_EQ(stderrOf([] { ::setenv("SDL_AUDIODRIVER", "dummy", 1); useSystemAudio(); }), "");
  EXPECT_EQ(soundOffReason(), "");
}

// Whatever this machine has: a device, or the silent fallback.
TEST_F(AudioDeviceTest, DefaultDriverOpensOrFallsBack) {
  ::unsetenv("SDL_AUDIODRIVER");
  const bool device = useSystemAudio();
  EXPECT_FALSE(systemAudioDriver().empty());
  EXPECT_EQ(device, systemAudioDriver() != "dummy");
  const Bytes image = makeWave({});
  waveDevice().play(image.data(), image.size(), false);
  EXPECT_TRUE(systemWaveSounding());
}

TEST_F(AudioDeviceTest, OnceEndsAndLoopGoesOn) {
  openWith("dummy");
  const Bytes image = makeWave({WaveCoding::pcm16, 1, 22050, 0.1});
  waveDevice().play(image.data(), image.size(), false);
  pause(0.5);
  EXPECT_FALSE(systemWaveSounding());
  waveDevice().play(image.data(), image.size(), true);
  pause(0.5);
  EXPECT_TRUE(systemWaveSounding());
}

// The device opens on its own thread: a wave asked for at once still plays. Once
// nothing has sounded for two seconds the device closes (its thread would mix
// silence), and the next wave or piece opens it again; a looping piece keeps it.
TEST_F(AudioDeviceTest, DeviceOpensForSoundAndClosesAfterSilence) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  startSystemAudio();
  const Bytes image = makeWave({WaveCoding::pcm16, 1, 22050, 0.1});
  waveDevice().play(image.data(), image.size(), true);
  ASSERT_TRUE(waitUntil(systemWaveSounding, 1.0));
  EXPECT_TRUE(systemDeviceOpen());
  waveDevice().stopAll();
  ASSERT_TRUE(waitUntil([] { return !systemDeviceOpen(); }, 4.0));

  waveDevice().play(image.data(), image.size(), false);
  EXPECT_TRUE(waitUntil(systemDeviceOpen, 1.0));
  ASSERT_TRUE(waitUntil([] { return !systemDeviceOpen(); }, 4.0));

  ASSERT_NE(startLoopingPiece(makeMidi({{0, 480, 60}})), 0u);
  EXPECT_TRUE(waitUntil(systemDeviceOpen, 1.0));
  pause(2.8);
  EXPECT_TRUE(systemDeviceOpen());
  midiLibrary().halt();
  EXPECT_TRUE(waitUntil([] { return !systemDeviceOpen(); }, 4.0));
}

// The real output, written to a file by the disk driver in real time: a wave
// once, then a looping wave cut by a stop, then music from the same device.
TEST_F(AudioDeviceTest, WavesAndMusicComeOutOfOneDevice) {
  const std::string soundFont = pinnedSoundFont();
  const std::string output = dir.path() + "/output.raw";
  ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  ::setenv("HARLO_SOUNDFONT", soundFont.c_str(), 1);
  openWith("disk");
  ::unsetenv("HARLO_SOUNDFONT");
  ASSERT_EQ(systemAudioDriver(), "disk");

  const Bytes tone = makeWave({WaveCoding::imaAdpcm, 2, 22050, 0.3});
  waveDevice().play(tone.data(), tone.size(), false);
  pause(0.8);
  waveDevice().play(tone.data(), tone.size(), true);
  pause(1.0);
  waveDevice().stopAll();
  pause(0.5);
  const uint32_t handle = startLoopingPiece(makeMidi({{0, 960, 60}, {0, 960, 67}}, 960));
  ASSERT_NE(handle, 0u);
  pause(1.0);
  midiLibrary().halt();
  midiLibrary().release(handle);
  pause(0.3);
  useRecordingAudio();

  const Bytes raw = readFileBytes(output);
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  // 50 ms windows: loud (> 4000), quiet (< 100) or between.
  std::string shape;
  for (int peak : windowPeaks(samples, deviceRate / 20)) shape += peak > 4000 ? 'L' : peak < 100 ? '.' : 'm';
  // Runs of one kind, with their lengths.
  std::vector<std::pair<char, int>> runs;
  for (char c : shape) {
    if (!runs.empty() && runs.back().first == c) ++runs.back().second;
    else runs.push_back({c, 1});
  }
  std::vector<std::pair<char, int>> long_;
  for (auto r : runs) if (r.second >= 3) long_.push_back(r);
  ASSERT_GE(long_.size(), 5u) << shape;
  // The wave once (0.3 s), silence, the loop for a second, silence, the music.
  size_t i = long_[0].first == '.' ? 1 : 0;
  EXPECT_EQ(long_[i].first, 'L') << shape;
  EXPECT_NEAR(long_[i].second, 6, 2) << shape;
  EXPECT_EQ(long_[i + 1].first, '.') << shape;
  EXPECT_EQ(long_[i + 2].first, 'L') << shape;
  EXPECT_NEAR(long_[i + 2].second, 20, 3) << shape;
  EXPECT_EQ(long_[i + 3].first, '.') << shape;
  if (!soundFont.empty()) {
    EXPECT_NE(long_[i + 4].first, '.') << shape;
    EXPECT_GE(long_[i + 4].second, 15) << shape;
  }
}

// Left for the process's end while a wave loops and a piece plays: the output
// falls silent at once although the device lives on, the recording devices are
// back, and a back-end started afterwards opens a device of its own.
TEST_F(AudioDeviceTest, LeftForExitTheOutputFallsSilentAndANewStartOpensAgain) {
  const std::string output = dir.path() + "/output.raw";
  ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  ::setenv("HARLO_SOUNDFONT", pinnedSoundFont().c_str(), 1);
  openWith("disk");
  ::unsetenv("HARLO_SOUNDFONT");
  ASSERT_EQ(systemAudioDriver(), "disk");
  const Bytes tone = makeWave({WaveCoding::pcm16, 2, 44100, 0.5, 0.5});
  waveDevice().play(tone.data(), tone.size(), true);
  ASSERT_NE(startLoopingPiece(makeMidi({{0, 960, 60}}, 960)), 0u);
  pause(0.3);
  leaveAudioForExit();
  const size_t leftAt = readFileBytes(output).size();
  EXPECT_EQ(systemAudioDriver(), "");
  pause(0.4);
  const Bytes raw = readFileBytes(output);
  // A period or two mixed before the leave may still come out.
  const size_t settled = leftAt + 2 * 1024 * 4;
  ASSERT_GT(raw.size(), settled + 4 * 4410) << "the device lives on";
  std::vector<int16_t> after((raw.size() - settled) / 2);
  std::memcpy(after.data(), raw.data() + settled, after.size() * 2);
  int peak = 0;
  for (int16_t sample : after) peak = std::max(peak, std::abs(int{sample}));
  EXPECT_EQ(peak, 0);

  openWith("dummy");
  EXPECT_EQ(systemAudioDriver(), "dummy");
  waveDevice().play(tone.data(), tone.size(), true);
  EXPECT_TRUE(systemWaveSounding());
}

// The effects volume on the real output: a looping tone at full volume, then
// at a quarter while it sounds, then muted; a device opened while the volume
// is low starts low.
TEST_F(AudioDeviceTest, EffectsVolumeActsOnTheSoundingWave) {
  const std::string output = dir.path() + "/output.raw";
  ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  openWith("disk");
  ASSERT_EQ(systemAudioDriver(), "disk");
  const Bytes tone = makeWave({WaveCoding::pcm16, 2, 44100, 0.5, 0.5});
  waveDevice().play(tone.data(), tone.size(), true);
  pause(0.6);
  setAudioVolumes({100, 25, false});
  pause(0.6);
  setAudioVolumes({100, 25, true});
  pause(0.6);
  waveDevice().stopAll();
  useRecordingAudio();
  setAudioVolumes({});

  const Bytes raw = readFileBytes(output);
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  // 100 ms windows; the device's latency blurs the edges, so each level is
  // looked for among the windows rather than at fixed times.
  int loud = 0, quarter = 0, silent = 0;
  bool silentAfterQuarter = false;
  for (int peak : windowPeaks(samples, deviceRate / 10)) {
    if (peak > 15000) ++loud;
    if (peak > 3500 && peak < 4700) ++quarter;
    if (peak < 50 && quarter >= 3) silentAfterQuarter = true, ++silent;
  }
  EXPECT_GE(loud, 3);
  EXPECT_GE(quarter, 3);
  EXPECT_TRUE(silentAfterQuarter);
  EXPECT_GE(silent, 3);
}

}  // namespace
}  // namespace harlo::test
