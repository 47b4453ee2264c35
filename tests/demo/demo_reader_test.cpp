// The demo game played with the reading comforts, in this process through the
// headless runner: skip to the first choice of the story, the history after a
// load, read-skip across two runs, auto to a choice, the box hidden and back,
// and the music's volume on what the synthesizer renders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/music_synth.h"
#include "scene/presenter_resources.h"
#include "shell/headless_runner.h"
#include "shell/reader/reader_volume.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/support/picture_checks.h"

namespace harlo::test {
namespace {

namespace fs = std::filesystem;

// From the title into the story, past the prologue by the decision key, to the
// hill's first message.
const char* const toTheHill = "wait 1500\nkey space\nwait 300\nkey down\nkey enter\nwait 2150\nkey enter\nwait 300\n";
// The hill's five messages to the story's first choice, by hand.
const char* const hillByHand = "key space\nwait 300\nkey space\nwait 300\nkey space\nwait 300\nkey space\nwait 300\n"
                               "key space\nwait 300\n";

class DemoReader : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"ta", "ga", "wa", "fa"}) {
      ASSERT_TRUE(fs::exists(fs::path(HARLO_DEMO_GAME) / file)) << "build the demo_game target first";
      fs::copy_file(fs::path(HARLO_DEMO_GAME) / file, file);
    }
    fs::create_directories("config");
    ::setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
    for (const char* name : {"HARLO_MUSICVOLUME", "HARLO_EFFECTSVOLUME", "HARLO_MUTED"}) ::unsetenv(name);
  }
  void TearDown() override {
    finishHeadless();
    useRecordingAudio();
    ::unsetenv("XDG_CONFIG_HOME");
  }

  // Starts a run of the demo; `replay` lines follow with run().
  void start() { startHeadless(dir.path()); }
  void run(const std::string& replay) {
    std::vector<ReplayStep> steps;
    std::string error;
    ASSERT_TRUE(parseReplay(replay, "replay", steps, error)) << error;
    for (const ReplayStep& step : steps) ASSERT_TRUE(runReplayStep(step, "replay", error)) << error;
  }
  static nlohmann::json now() { return headlessState(); }
  static std::string message(const nlohmann::json& state) {
    return state["messages"].empty() ? std::string() : state["messages"][0].get<std::string>();
  }

  TempGameDir dir;
};

TEST_F(DemoReader, SkipReachesTheFirstChoiceComposedAsStepping) {
  start();
  run(std::string(toTheHill) + hillByHand + "move 300 330\n");
  const nlohmann::json stepped = now();
  SurfacePtr byHand(headlessPicture());
  finishHeadless();
  ASSERT_EQ(stepped["choices"].size(), 2u);

  start();
  run(std::string(toTheHill) + "hold ctrl\nwait 3000\nstate skipped\nrelease ctrl\n");
  const nlohmann::json skipped = now();
  EXPECT_EQ(skipped["highlight"], -1);  // it never picks
  run("move 300 330\n");
  SurfacePtr bySkip(headlessPicture());
  EXPECT_EQ(skipped["choices"], stepped["choices"]);
  EXPECT_EQ(skipped["scriptOffset"], stepped["scriptOffset"]);
  EXPECT_EQ(skipped["flags"], stepped["flags"]);
  EXPECT_EQ(skipped["reader"]["history"]["pages"], stepped["reader"]["history"]["pages"]);
  // The characters blink on their own clock; the text box and the face do not.
  EXPECT_TRUE(sameRegion(bySkip.get(), byHand.get(), 0, 300, 640, 180));
}

TEST_F(DemoReader, TheHistoryAfterALoadHoldsTheLoadedStopOnly) {
  start();
  run(std::string(toTheHill) + "key space\nwait 300\ncommand 1025\nkey space\nwait 300\nkey space\nwait 300\n");
  EXPECT_GE(now()["reader"]["history"]["pages"], 6);  // the title's, the prologue's, the hill's
  run("command 1281\nmove 1 1\nwait 1500\nkey l\n");
  const nlohmann::json loaded = now();
  EXPECT_EQ(loaded["reader"]["history"]["open"], true);
  EXPECT_EQ(loaded["reader"]["history"]["pages"], 1);
  EXPECT_EQ(message(loaded), "【空】");
  // The page is the loaded message as the box showed it: its rows are drawn
  // at the top of the history, the only page there is.
  SurfacePtr history(headlessPicture());
  EXPECT_GT(pixelsOtherThan(history.get(), 48, 14, 500, 44, pixelOf(history.get(), 600, 440)), 200);
}

TEST_F(DemoReader, ReadSkipStopsAtTheFirstTextNotReadInAnEarlierRun) {
  start();
  run(std::string(toTheHill) + "key s\nkey s\nkey space\nwait 300\nkey space\nwait 300\nstate last\n");
  const std::string lastRead = now()["messages"].dump();
  finishHeadless();

  start();
  run(std::string(toTheHill) + "key s\nwait 3000\n");
  const nlohmann::json stopped = now();
  EXPECT_EQ(stopped["reader"]["readSkip"], false);
  // One message past the last one read in the first run.
  start();
  run(std::string(toTheHill) + "key space\nwait 300\nkey space\nwait 300\nkey space\nwait 300\n");
  EXPECT_EQ(stopped["messages"], now()["messages"]);
  EXPECT_NE(stopped["messages"].dump(), lastRead);
}

TEST_F(DemoReader, AutoReadsOnToTheChoice) {
  start();
  run(std::string(toTheHill) + "key a\nwait 30000\n");
  const nlohmann::json atChoice = now();
  EXPECT_EQ(atChoice["choices"].size(), 2u);
  EXPECT_EQ(atChoice["reader"]["auto"], false);
  EXPECT_EQ(atChoice["highlight"], -1);
}

TEST_F(DemoReader, TheHiddenBoxShowsTheFrameUnderTheTextAndComesBack) {
  start();
  run(toTheHill);
  SurfacePtr shown(headlessPicture());
  run("key h\n");
  SurfacePtr hidden(headlessPicture());
  // The box of the hill scene lies on the plain frame: without its text it is
  // the frame's own picture there, and nothing else changed.
  const Surface* frame = presenterResources().framelayer;
  EXPECT_TRUE(sameRegion(hidden.get(), frame, 173, 325, 440, 132));
  EXPECT_FALSE(sameRegion(shown.get(), frame, 173, 325, 440, 132));
  EXPECT_TRUE(sameRegion(hidden.get(), shown.get(), 0, 0, 640, 300));
  run("key space\n");
  SurfacePtr back(headlessPicture());
  EXPECT_TRUE(sameRegion(back.get(), shown.get(), 0, 0, 640, 480));
}

// The title's music from its start, its second second measured: at full
// volume, then at a quarter set while it plays, then muted.
TEST_F(DemoReader, TheMusicVolumeActsOnTheRenderedTitleMusic) {
  const std::string soundFont = pinnedSoundFont();
  if (soundFont.empty()) GTEST_SKIP() << "TimGM6mb SoundFont not installed";
  start();
  ASSERT_TRUE(useOfflineMusic(soundFont));
  auto render = [](double seconds) {
    std::vector<int16_t> stereo(static_cast<size_t>(seconds * 44100) * 2);
    renderMusic(stereo.data(), static_cast<int>(stereo.size() / 2));
    int peak = 0;
    for (int16_t s : stereo) peak = std::max(peak, std::abs(int{s}));
    return peak;
  };
  // Back to the title, whose music then starts on the synthesizer; the first
  // time loads the instruments' samples.
  auto restartTitle = [&] { run("command 2304\nmove 1 1\nwait 100\n"); };
  restartTitle();
  render(2);
  restartTitle();
  render(1);
  const int full = render(1);
  ASSERT_GT(full, 1000);
  restartTitle();
  render(1);
  run("key m\n");
  EXPECT_EQ(render(1), 0);
  EXPECT_EQ(now()["reader"]["volumes"]["muted"], true);
  restartTitle();
  render(1);
  run("key m\n");
  setMusicVolume(25);
  EXPECT_NEAR(render(1), full / 4, full / 20);
  EXPECT_EQ(now()["reader"]["volumes"]["music"], 25);
  setMusicVolume(100);
}

}  // namespace
}  // namespace harlo::test
