// The reading comforts through the headless runner: skip, read-skip across
// runs, auto-advance, the message history, the hidden box, the volumes and a
// controller's buttons, on fixture games with transitions, waits, choices and
// a decision-key prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "shell/headless_runner.h"
#include "shell/reader/seen_text.h"
#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

// Four message stops (a whole-screen line transition first, an upper-area
// one before the third), then a choice.
const char* const story =
    "#frame frame.bmp\n"
    "#back b1.bmp\n"
    "#face f1.bmp\n"
    "#mixkind line\n"
    "#fade all\n"
    "@One.\n"
    "@Two.\n"
    "#back b2.bmp\n"
    "#fade back\n"
    "@Three\n"
    "second row.\n"
    "@Four.\n"
    "!\n"
    "Left,left\n"
    "Right,right\n"
    "!\n"
    "#label left\n"
    "@Went left.\n"
    "#jamp end\n"
    "#label right\n"
    "@Went right.\n"
    "#label end\n"
    "@The end.\n";

// The story played by hand: the waits let each transition end.
const char* const stepToTheChoice =
    "wait 1500\nkey space\nwait 300\nkey space\nwait 1500\nkey space\nwait 300\nkey space\nwait 300\n";

// The history's panel, under its pages and over the text box.
constexpr Rgb historyPanel{14, 14, 28};

// A colour at 3/8 of its brightness, as the history darkens the picture.
Rgb darkened(Rgb c) {
  auto d = [](uint8_t v) { return static_cast<uint8_t>((v >> 2) + (v >> 3)); };
  return Rgb{d(c.r), d(c.g), d(c.b)};
}

class ReaderTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    std::filesystem::create_directories("config/harlo");
    ::setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
    for (const char* name : {"HARLO_MUSICVOLUME", "HARLO_EFFECTSVOLUME", "HARLO_MUTED", "HARLO_AUTOPAUSE",
                             "HARLO_AUTOPERCHARACTER"})
      ::unsetenv(name);
  }
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }
  void settings(const std::string& lines) { writeFile("config/harlo/harlo.conf", "[General]\n" + lines); }
  nlohmann::json reader(const std::string& name) { return state(name)["reader"]; }
  std::string firstMessage(const std::string& name) {
    const nlohmann::json messages = state(name)["messages"];
    return messages.empty() ? std::string() : messages[0].get<std::string>();
  }
};

TEST_F(ReaderTest, SkipRunsToTheChoiceAndShowsWhatSteppingShows) {
  standardGame(story);
  ASSERT_EQ(play(std::string(stepToTheChoice) + "snapshot stepped\nstate stepped\n"), 0) << error;
  ASSERT_EQ(state("stepped")["choices"].size(), 2u);

  // The first Space comes once Ctrl has been held for 200 ms, the second a
  // frame later and starts the upper area's transition, whose steps come
  // eight times as often.
  ASSERT_EQ(play("wait 1500\nhold ctrl\nwait 220\nstate during\nwait 1000\nsnapshot skipped\nstate skipped\n"
                 "wait 3000\nstate held\nrelease ctrl\nstate released\n"),
            0)
      << error;
  const nlohmann::json during = state("during");
  EXPECT_EQ(during["transition"]["busy"], 1);
  EXPECT_EQ(during["timers"][0], 40 / 8);
  EXPECT_EQ(during["reader"]["timerSpeed"], 8);
  EXPECT_EQ(during["reader"]["skipping"], true);

  const nlohmann::json skipped = state("skipped");
  EXPECT_EQ(skipped["choices"], state("stepped")["choices"]);
  EXPECT_EQ(skipped["scriptOffset"], state("stepped")["scriptOffset"]);
  EXPECT_EQ(skipped["highlight"], -1);  // nothing was picked
  EXPECT_EQ(skipped["reader"]["timerSpeed"], 1);  // at a choice the timers run at their own speed
  EXPECT_TRUE(sameRegion(snapshot("skipped").get(), snapshot("stepped").get(), 0, 0, 640, 480));
  // Held on, it stays at the choice; let go, nothing more happens.
  EXPECT_EQ(state("held")["scriptOffset"], skipped["scriptOffset"]);
  EXPECT_EQ(state("released")["reader"]["skipping"], false);
}

TEST_F(ReaderTest, AHeldSkipGoesOnOnceTheHistoryOrTheHiddenBoxIsGone) {
  standardGame(story);
  struct Case {
    const char* openAndHold;  // a view of the layer, and Ctrl or the shoulder pressed in front of it
    const char* close;        // what then leaves it ("": the press itself brought the box back)
  } cases[] = {
      {"wheel up\nhold ctrl\n", "key escape\n"},
      {"key pageup\nhold ctrl\n", "click 10 10\n"},
      {"key h\nhold ctrl\n", ""},
      {"pad b\npad rightshoulder down\n", "pad b\n"},
      {"key h\npad rightshoulder down\n", ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(play(std::string("wait 1500\nstate before\n") + c.openAndHold + "wait 1000\nstate behind\n" + c.close +
                   "wait 3000\nstate after\n"),
              0)
        << error;
    if (*c.close) {
      EXPECT_EQ(state("behind")["scriptOffset"], state("before")["scriptOffset"]) << c.openAndHold;
    }
    EXPECT_EQ(state("after")["choices"].size(), 2u) << c.openAndHold << c.close;
  }
}

TEST_F(ReaderTest, SkipStopsAtTheDecisionKeyPromptWithoutTakingTheJump) {
  standardGame(
      "#frame frame.bmp\n@Before.\n#message on\n#autojamp jumped\n#wait 30\n@Prompt.\n.\n@Not yet.\n"
      "#label jumped\n#autojamp off\n@Jumped.\n");
  ASSERT_EQ(play("wait 100\nhold ctrl\nwait 2000\nstate atPrompt\nrelease ctrl\n"), 0) << error;
  const nlohmann::json atPrompt = state("atPrompt");
  EXPECT_EQ(atPrompt["messages"][0], "Prompt");
  EXPECT_EQ(atPrompt["slots"][15], 1);  // still armed
  EXPECT_EQ(atPrompt["timers"][1], 30000);  // the script's own wait, at its own speed
  EXPECT_EQ(atPrompt["reader"]["timerSpeed"], 1);
}

TEST_F(ReaderTest, ReadSkipSkipsWhatAnEarlierRunShowedAndStopsAtNewText) {
  standardGame(story);
  // Not used, read-skip writes nothing.
  ASSERT_EQ(play("wait 1500\nkey space\nwait 300\n"), 0) << error;
  EXPECT_FALSE(fileExists(seenFileName));
  // Turned on once (and off), the run's stops are kept: One to Three.
  ASSERT_EQ(play("wait 1500\nkey s\nkey s\nkey space\nwait 300\nkey space\nwait 1500\n"), 0) << error;
  ASSERT_TRUE(fileExists(seenFileName));

  ASSERT_EQ(play("wait 1500\nkey s\nwait 5000\nstate stopped\n"), 0) << error;
  EXPECT_EQ(firstMessage("stopped"), "Four");
  EXPECT_EQ(state("stopped")["reader"]["readSkip"], false);

  // Four was seen in that run: read-skip now runs to the choice and stops
  // there, off.
  ASSERT_EQ(play("wait 1500\nkey s\nwait 5000\nstate choice\n"), 0) << error;
  EXPECT_EQ(state("choice")["choices"].size(), 2u);
  EXPECT_EQ(state("choice")["reader"]["readSkip"], false);

  // New text at the very same place is not read: Two changed, same length.
  standardGame(std::string(story).replace(std::string(story).find("@Two."), 5, "@Owt."));
  ASSERT_EQ(play("wait 1500\nkey s\nwait 5000\nstate changed\n"), 0) << error;
  EXPECT_EQ(firstMessage("changed"), "Owt");
}

TEST_F(ReaderTest, ADamagedSeenFileIsIgnoredAndReplaced) {
  standardGame(story);
  const std::vector<std::string> damaged = {"", "HRLSEEN1", std::string("HRLSEEN1\x01\0\0\0", 12) + "12345678abcd",
                                            std::string(5000, '\xff')};
  for (const std::string& bytes : damaged) {
    writeFile(seenFileName, bytes);
    ASSERT_EQ(play("wait 1500\nkey s\nwait 5000\nstate s\n"), 0) << error;
    EXPECT_EQ(firstMessage("s"), "Two");  // only the stop on the screen counted as read
    const Bytes written = readFileBytes(seenFileName);
    std::unordered_set<uint64_t> stops;
    EXPECT_TRUE(decodeSeenText(written.data(), written.size(), stops));
    EXPECT_EQ(stops.size(), 2u);
  }
}

TEST_F(ReaderTest, AutoWaitsForTheTextThenGoesOnUntilTheChoice) {
  standardGame(story);
  settings("autoPause=1000\nautoPerCharacter=100\n");
  // "One" is three characters: 1.3 s after auto goes on.
  ASSERT_EQ(play("wait 1500\nkey a\nwait 1250\nstate early\nwait 100\nstate late\nwait 20000\nstate end\n"), 0) << error;
  EXPECT_EQ(firstMessage("early"), "One");
  EXPECT_EQ(firstMessage("late"), "Two");
  EXPECT_EQ(state("end")["choices"].size(), 2u);
  EXPECT_EQ(state("end")["reader"]["auto"], false);

  // Any key for the game ends it.
  ASSERT_EQ(play("wait 1500\nkey a\nkey right\nwait 5000\nstate ended\n"), 0) << error;
  EXPECT_EQ(firstMessage("ended"), "One");
  EXPECT_EQ(state("ended")["reader"]["auto"], false);
}

TEST_F(ReaderTest, TheHistoryShowsThePagesOverTheDarkenedPictureAndHoldsTheGame) {
  standardGame(story);
  ASSERT_EQ(play(std::string(stepToTheChoice) +
                 "key down\nkey enter\nwait 300\nsnapshot before\nstate before\n"
                 "key l\nsnapshot open\nstate open\nkey down\nkey right\nmove 300 330\nstate held\n"
                 "wheel up\nstate scrolled\nkey pageup\nstate top\nkey down\nwheel down\nwheel down\nwheel down\n"
                 "wheel down\nwheel down\nstate wheeled\nsnapshot closed\n"
                 "key pageup\nkey escape\nstate escaped\nwheel up\nkey enter\nstate entered\n"),
            0)
      << error;
  // One, Two, Three, Four, the choice, Went left.
  const nlohmann::json open = state("open")["reader"]["history"];
  EXPECT_EQ(open["open"], true);
  EXPECT_EQ(open["pages"], 6);
  EXPECT_EQ(open["scroll"], 0);
  // No input reached the game while it was open.
  EXPECT_EQ(state("held")["scriptOffset"], state("before")["scriptOffset"]);
  EXPECT_EQ(state("held")["latch"]["code"], 0);
  // The six pages fit the column: nothing scrolls.
  EXPECT_EQ(state("scrolled")["reader"]["history"]["scroll"], 0);
  EXPECT_EQ(state("top")["reader"]["history"]["scroll"], 0);
  EXPECT_EQ(state("wheeled")["reader"]["history"]["open"], false);
  EXPECT_EQ(state("escaped")["reader"]["history"]["open"], false);
  EXPECT_EQ(state("entered")["reader"]["history"]["open"], false);
  EXPECT_EQ(state("entered")["scriptOffset"], state("before")["scriptOffset"]);

  // Drawn with white text on a dark panel over the darkened picture, from the
  // oldest page at the top; the panel hides the text box below the pages. The
  // picked choice's row is inverted, as the game highlights a choice.
  const SurfacePtr shown = snapshot("open");
  EXPECT_EQ(pixelOf(shown.get(), 630, 150), darkened(back2Colour));
  EXPECT_EQ(pixelOf(shown.get(), 5, 470), darkened(frameColour));
  EXPECT_GT(pixelsOtherThan(shown.get(), 48, 14, 300, 22, historyPanel), 50);
  EXPECT_TRUE(filledWith(shown.get(), 24, 250, 592, 224, historyPanel));
  EXPECT_TRUE(filledWith(shown.get(), 594, 6, 22, 40, historyPanel)) << "no mark of older pages";
  int invertedRows = 0;
  for (int y = 0; y < 480; ++y) invertedRows += pixelOf(shown.get(), 590, y).g > 150;
  EXPECT_EQ(invertedRows, 22);
  // Closed, the window shows exactly what it showed before.
  EXPECT_TRUE(sameRegion(snapshot("closed").get(), snapshot("before").get(), 0, 0, 640, 480));
}

TEST_F(ReaderTest, TheHistoryScrollsBackUntilTheOldestPageIsAtTheTop) {
  std::string script = "#frame frame.bmp\n";
  for (int i = 1; i <= 30; ++i) script += "@Page " + std::to_string(i) + ".\n";
  standardGame(script + "!\nOn,on\n!\n#label on\n@On.\n");
  ASSERT_EQ(play("wait 100\nhold ctrl\nwait 3000\nrelease ctrl\nkey l\nsnapshot newest\nstate newest\n"
                 "key pageup\nkey pageup\nkey pageup\nstate oldest\nsnapshot oldest\nkey pageup\nwheel up\n"
                 "state further\nkey pagedown\nkey pagedown\nkey pagedown\nstate back\n"),
            0)
      << error;
  // 30 one-row pages and the choice's two rows; fourteen pages of one row fit.
  ASSERT_EQ(state("newest")["reader"]["history"]["pages"], 31);
  EXPECT_EQ(state("oldest")["reader"]["history"]["scroll"], 31 - 14);
  EXPECT_EQ(state("further")["reader"]["history"]["scroll"], 31 - 14);
  EXPECT_EQ(state("back")["reader"]["history"]["scroll"], 0);
  // At the oldest end the first page is the top row, and the column is full
  // down to its fourteenth page; at the newest end the choice is at the bottom.
  const SurfacePtr oldest = snapshot("oldest");
  EXPECT_GT(pixelsOtherThan(oldest.get(), 48, 14, 300, 22, historyPanel), 50);
  EXPECT_GT(pixelsOtherThan(oldest.get(), 48, 14 + 13 * 32, 300, 22, historyPanel), 50);
  const SurfacePtr newest = snapshot("newest");
  EXPECT_GT(pixelsOtherThan(newest.get(), 48, 466 - 44, 300, 44, historyPanel), 50);
  EXPECT_FALSE(sameRegion(oldest.get(), newest.get(), 48, 14, 544, 22));
  EXPECT_TRUE(filledWith(oldest.get(), 594, 6, 22, 40, historyPanel)) << "nothing older";
  EXPECT_FALSE(filledWith(newest.get(), 594, 6, 22, 40, historyPanel)) << "older pages are marked";
}

TEST_F(ReaderTest, AWaitThatRunsOutBehindTheHistoryAddsItsPage) {
  standardGame("#frame frame.bmp\n@A.\n#wait 1\n@B.\n@C.\n");
  ASSERT_EQ(play("wait 100\nkey space\nkey l\nstate opened\nwait 1100\nstate later\n"), 0) << error;
  EXPECT_EQ(state("opened")["reader"]["history"]["pages"], 2);
  EXPECT_EQ(state("later")["reader"]["history"]["pages"], 3);
  EXPECT_EQ(state("later")["messages"][0], "C");
  EXPECT_EQ(state("later")["reader"]["history"]["open"], true);
}

// The title's scene comes with two transitions: the restart's and its own fade.
TEST_F(ReaderTest, ALoadOrTheTitleEmptiesTheHistory) {
  standardGame(story);
  ASSERT_EQ(play("wait 1500\nkey space\nwait 300\ncommand 1025\nkey space\nwait 1500\nkey space\nwait 300\n"
                 "state before\ncommand 1281\nstate loaded\nmove 10 10\nwait 1500\nstate shown\n"
                 "command 2304\nstate title\nmove 11 11\nwait 2500\nstate titleShown\n"),
            0)
      << error;
  EXPECT_EQ(state("before")["reader"]["history"]["pages"], 4);
  EXPECT_EQ(state("loaded")["reader"]["history"]["pages"], 0);
  EXPECT_EQ(state("shown")["reader"]["history"]["pages"], 1);
  EXPECT_EQ(firstMessage("shown"), "Two");
  EXPECT_EQ(state("title")["reader"]["history"]["pages"], 0);
  EXPECT_EQ(state("titleShown")["reader"]["history"]["pages"], 1);
}

TEST_F(ReaderTest, TheHiddenBoxShowsTheSceneUnderItUntilTheNextKey) {
  standardGame("#frame frame.bmp\n#back b1.bmp\n#message on\n#autojamp far\n#wait 30\n@Look.\n.\n@Next.\n#label far\n");
  ASSERT_EQ(play("wait 800\nsnapshot shown\nmiddle 320 240\nsnapshot hidden\nstate hidden\nkey space\n"
                 "snapshot back\nstate back\nkey h\nstate again\nclick 10 10\nstate clicked\n"),
            0)
      << error;
  const SurfacePtr shown = snapshot("shown");
  const SurfacePtr hidden = snapshot("hidden");
  EXPECT_TRUE(rowHasText(shown.get(), 0));
  EXPECT_GT(pixelsOtherThan(shown.get(), 350, 0, 290, 24, back1Colour), 0);  // the prompt blinks
  EXPECT_TRUE(filledWith(hidden.get(), 0, 0, 640, 300, back1Colour));       // no prompt
  EXPECT_TRUE(filledWith(hidden.get(), 173, 325, 440, 132, frameColour));   // no box
  EXPECT_TRUE(sameRegion(hidden.get(), shown.get(), 0, 300, 173, 180));
  EXPECT_EQ(state("hidden")["reader"]["boxHidden"], true);
  // The Space only brought the box back.
  EXPECT_TRUE(sameRegion(snapshot("back").get(), shown.get(), 0, 0, 640, 480));
  EXPECT_EQ(state("back")["scriptOffset"], state("hidden")["scriptOffset"]);
  EXPECT_EQ(state("back")["reader"]["boxHidden"], false);
  EXPECT_EQ(state("again")["reader"]["boxHidden"], true);
  EXPECT_EQ(state("clicked")["reader"]["boxHidden"], false);
  EXPECT_EQ(state("clicked")["scriptOffset"], state("hidden")["scriptOffset"]);
}

TEST_F(ReaderTest, VolumesComeFromTheSettingsAndMTogglesTheMute) {
  standardGame("#midi theme.mid\n@One.\n");
  settings("musicVolume=40\neffectsVolume=70\n");
  ASSERT_EQ(play("state start\nkey m\nstate muted\nkey m\nstate unmuted\n"), 0) << error;
  EXPECT_EQ(state("start")["reader"]["volumes"], nlohmann::json::parse(R"({"music":40,"effects":70,"muted":false})"));
  EXPECT_EQ(state("muted")["reader"]["volumes"]["muted"], true);
  EXPECT_EQ(state("unmuted")["reader"]["volumes"]["muted"], false);
  // The runner never writes the user's settings.
  const Bytes conf = readFileBytes("config/harlo/harlo.conf");
  EXPECT_EQ(std::string(conf.begin(), conf.end()), "[General]\nmusicVolume=40\neffectsVolume=70\n");
}

TEST_F(ReaderTest, TheControllersButtonsActAsTheirKeys) {
  standardGame(story);
  ASSERT_EQ(play("wait 1500\npad a\nwait 300\nstate stepped\npad b\nstate history\npad down\npad b\nstate closed\n"
                 "pad y\nstate hidden\npad a\nstate shown\npad rightshoulder down\nwait 3000\nstate skipped\n"
                 "pad rightshoulder up\npad down\npad a\nwait 300\nstate picked\npad start\n"),
            0)
      << error;
  EXPECT_EQ(firstMessage("stepped"), "Two");
  EXPECT_EQ(state("history")["reader"]["history"]["open"], true);
  EXPECT_EQ(state("closed")["reader"]["history"]["open"], false);
  EXPECT_EQ(state("hidden")["reader"]["boxHidden"], true);
  EXPECT_EQ(state("shown")["reader"]["boxHidden"], false);
  EXPECT_EQ(state("shown")["scriptOffset"], state("hidden")["scriptOffset"]);
  EXPECT_EQ(state("skipped")["choices"].size(), 2u);
  EXPECT_EQ(firstMessage("picked"), "Went left");
  const std::vector<std::string>& calls = headlessRunner().hostCalls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "popup 320 240 1"), calls.end());
}

}  // namespace
}  // namespace harlo::test
