// The demo's music through the real synthesizer: each piece sounds all the way
// through and runs on into its repeat without a silent gap.
#include <filesystem>

#include "platform/audio/audio_system.h"
#include "platform/audio/music_synth.h"
#include "tests/sound/sound_engine_fixture.h"

namespace harlo::test {
namespace {

constexpr int rate = 44100;

class DemoMusic : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    const std::string soundFont = pinnedSoundFont();
    if (soundFont.empty()) GTEST_SKIP() << "TimGM6mb SoundFont not installed";
    ASSERT_TRUE(useOfflineMusic(soundFont));
    std::filesystem::copy_file(std::filesystem::path(HARLO_DEMO_GAME) / "wa", "wa");
    stream_ = openStream("wa");
    ASSERT_NE(stream_, nullptr);
    attachSoundStream(stream_);
  }
};

TEST_F(DemoMusic, EveryPieceSoundsThroughItsLoopPoint) {
  // The pieces last 34 to 48 seconds; 52 seconds take each past its end.
  selectMidiBackend(MidiBackend::library);
  for (const char* piece : {"title", "day", "night"}) {
    midiCommand(piece);
    dispatchSound();
    // The library back-end loops by itself, so no piece end needs handing on
    // while rendering.
    std::vector<int16_t> stereo(static_cast<size_t>(52 * rate) * 2);
    renderMusic(stereo.data(), 52 * rate);
    const auto peaks = windowPeaks(stereo, rate / 4);
    ASSERT_FALSE(peaks.empty());
    for (size_t i = 0; i < peaks.size(); ++i)
      EXPECT_GT(peaks[i], 400) << piece << " is silent at " << i * 0.25 << " s";
    stopMusicDevices();
  }
}

}  // namespace
}  // namespace harlo::test
