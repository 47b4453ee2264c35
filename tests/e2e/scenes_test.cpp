// Playing a story: the first scene, stepping messages, choices by keys and by
// the mouse, the dark text box, return to the title and a save and load round
// trip through the menus' commands.
#include <gtest/gtest.h>

#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

const char* const story =
    "#title Story\n"
    "#frame frame.bmp\n"
    "#back b1.bmp\n"
    "#charl girl.bmp\n"
    "#face f1.bmp\n"
    "#midi theme.mid\n"
    "#fade all\n"
    "@Hello.\n"
    "#wave ding.wav\n"
    "@Line one\n"
    "Line two.\n"
    "!\n"
    "Go left,left\n"
    "Go right,right\n"
    "!\n"
    "#label left\n"
    "@You went left.\n"
    "#jamp end\n"
    "#label right\n"
    "@You went right.\n"
    "#label end\n"
    "#trans on\n"
    "@The end.\n";

// The first scene of the story: the back with the girl keyed over its left half,
// her face, the frame below and one row of text.
void expectFirstScene(const Surface* picture) {
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(filledWith(picture, 0, 0, keyColumns, 300, back1Colour));
  EXPECT_TRUE(filledWith(picture, keyColumns, 0, 320 - keyColumns, 300, girlColour));
  EXPECT_TRUE(filledWith(picture, 320, 0, 320, 300, back1Colour));
  EXPECT_TRUE(filledWith(picture, 16, 316, 130, 150, face1Colour));
  EXPECT_TRUE(filledWith(picture, 0, 300, 640, 16, frameColour));
  EXPECT_TRUE(filledWith(picture, 146, 316, 27, 164, frameColour));
  EXPECT_TRUE(filledWith(picture, 173, 347, 467, 133, frameColour));  // rows 1 to 5 empty, and below the box
}

class StoryTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    standardGame(story, true);
  }
};

TEST_F(StoryTest, TheFirstSceneFadesInWithItsTitleMusicAndText) {
  ASSERT_EQ(play("state start\n"
                 "wait 1\n"
                 "snapshot first\n"
                 "state first\n"),
            0)
      << error;
  const nlohmann::json start = state("start");
  EXPECT_EQ(start["driverState"], 2);
  EXPECT_EQ(start["transition"]["busy"], 1);  // the start's fade, of kind 0
  EXPECT_EQ(start["transition"]["kind"], 0);
  EXPECT_EQ(start["timers"], nlohmann::json::parse("[1, null, 750]"));
  EXPECT_EQ(start["presenter"]["fadeguard"], 1);
  EXPECT_EQ(start["presenter"]["paintmode"], 3);
  EXPECT_EQ(start["messages"], nlohmann::json::parse(R"(["Hello"])"));  // read by the resumed step
  EXPECT_EQ(start["title"], "Story  - Harlo ADV");
  EXPECT_EQ(start["midi"], nlohmann::json::parse(R"({"playing": 1, "name": "theme.mid", "backend": 1})"));

  const nlohmann::json first = state("first");
  EXPECT_EQ(first["clock"], 1);
  EXPECT_EQ(first["transition"]["busy"], 0);
  EXPECT_EQ(first["presenter"], nlohmann::json::parse(
                                    R"({"fadeguard": 0, "paintmode": 0, "backshown": 1, "charlshown": 1,
                                        "charrshown": 0})"));
  EXPECT_EQ(first["blink"]["left"], nlohmann::json::parse(R"({"phase": 1, "since": 0, "interval": 1011})"));
  EXPECT_EQ(first["blink"]["right"]["phase"], 0);
  EXPECT_EQ(first["textBox"], nlohmann::json::parse("[173, 325, 440, 132]"));
  EXPECT_EQ(first["wave"]["playing"], 0);

  const SurfacePtr picture = snapshot("first");
  expectFirstScene(picture.get());
  EXPECT_TRUE(rowHasText(picture.get(), 0));
}

TEST_F(StoryTest, SpaceAndEnterStepTheMessagesAndTheChoicesReplaceThem) {
  ASSERT_EQ(play("wait 1\n"
                 "key space\n"
                 "state second\n"
                 "snapshot second\n"
                 "key enter\n"
                 "state choices\n"
                 "snapshot choices\n"),
            0)
      << error;
  const nlohmann::json second = state("second");
  EXPECT_EQ(second["messages"], nlohmann::json::parse(R"(["Line one", "Line two"])"));
  EXPECT_EQ(second["wave"], nlohmann::json::parse(R"({"playing": 1, "name": "ding.wav", "loop": 0})"));
  const SurfacePtr picture = snapshot("second");
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(rowHasText(picture.get(), 0));
  EXPECT_TRUE(rowHasText(picture.get(), 1));
  EXPECT_FALSE(rowHasText(picture.get(), 2));

  const nlohmann::json choices = state("choices");
  EXPECT_EQ(choices["choices"], nlohmann::json::parse(R"([{"text": "Go left", "target": "left"},
                                                          {"text": "Go right", "target": "right"}])"));
  EXPECT_EQ(choices["messages"], second["messages"]);  // kept, but not drawn
  EXPECT_EQ(choices["highlight"], -1);
  const SurfacePtr list = snapshot("choices");
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(sameRegion(list.get(), picture.get(), 173, 325, 440, 44));
}

TEST_F(StoryTest, KeysMoveTheHighlightAroundAndEnterPicksIt) {
  ASSERT_EQ(play("wait 1\n"
                 "key space\n"
                 "key enter\n"
                 "key enter\n"  // nothing highlighted: nothing picked
                 "state unpicked\n"
                 "key up\n"     // from none to the last
                 "state last\n"
                 "key down\n"   // from the last around to the first
                 "snapshot first-highlighted\n"
                 "state first\n"
                 "key space\n"  // Space does not pick
                 "key enter\n"
                 "state picked\n"),
            0)
      << error;
  EXPECT_EQ(state("unpicked")["choices"].size(), 2u);
  EXPECT_EQ(state("last")["highlight"], 1);
  EXPECT_EQ(state("first")["highlight"], 0);
  const nlohmann::json picked = state("picked");
  EXPECT_EQ(picked["messages"], nlohmann::json::parse(R"(["You went left"])"));
  EXPECT_EQ(picked["choices"].size(), 0u);
  EXPECT_EQ(picked["highlight"], -1);

  // The highlighted row is inverted: its background turns 255 - c, its white
  // text black; the second row stays on the frame.
  const SurfacePtr picture = snapshot("first-highlighted");
  ASSERT_NE(picture, nullptr);
  const Rgb inverted{255 - frameColour.r, 255 - frameColour.g, 255 - frameColour.b};
  EXPECT_TRUE(filledWith(picture.get(), 540, 325, 73, 22, inverted));
  EXPECT_EQ(pixelOf(picture.get(), 613, 330), frameColour);  // the band ends before x + width
  EXPECT_TRUE(rowHasText(picture.get(), 0, inverted));
  EXPECT_TRUE(filledWith(picture.get(), 540, 347, 73, 22, frameColour));
  EXPECT_TRUE(rowHasText(picture.get(), 1));
}

TEST_F(StoryTest, ThePointerHighlightsAndAClickPicksTheRowUnderIt) {
  ASSERT_EQ(play("wait 1\n"
                 "key space\n"
                 "key enter\n"
                 "move 300 352\n"    // over the second row
                 "state over-second\n"
                 "move 300 600\n"    // below the thirtieth row: the highlight stays
                 "move 300 380\n"    // over the third row, past the last choice: it stays too
                 "state kept\n"
                 "click 172 352\n"   // left of the box
                 "click 300 324\n"   // above it
                 "state missed\n"
                 "click 613 352\n"   // the column x + width still counts
                 "state picked\n"),
            0)
      << error;
  EXPECT_EQ(state("over-second")["highlight"], 1);
  EXPECT_EQ(state("over-second")["latch"], nlohmann::json::parse(R"({"code": 0, "x": 300, "y": 352})"));
  EXPECT_EQ(state("kept")["highlight"], 1);
  EXPECT_EQ(state("missed")["choices"].size(), 2u);
  EXPECT_EQ(state("picked")["messages"], nlohmann::json::parse(R"(["You went right"])"));
}

TEST_F(StoryTest, TransOnLaysTheBoxOnTheHalfDarkFrame) {
  ASSERT_EQ(play("wait 1\n"
                 "key space\n"
                 "key enter\n"
                 "key down\n"
                 "key enter\n"
                 "key space\n"
                 "state end\n"
                 "snapshot end\n"),
            0)
      << error;
  const nlohmann::json end = state("end");
  EXPECT_EQ(end["messages"], nlohmann::json::parse(R"(["The end"])"));
  EXPECT_EQ(end["slot"]["trans"], 1);
  const SurfacePtr picture = snapshot("end");
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(filledWith(picture.get(), 173, 347, 440, 110, darkFrameColour));
  EXPECT_TRUE(filledWith(picture.get(), 173, 457, 440, 23, frameColour));  // below the box
  EXPECT_TRUE(rowHasText(picture.get(), 0, darkFrameColour));
}

TEST_F(StoryTest, ReturnToTheTitleShowsTheFirstSceneAtTheNextInput) {
  ASSERT_EQ(play("wait 1\n"
                 "snapshot first\n"
                 "key space\n"
                 "key enter\n"
                 "key down\n"
                 "key enter\n"
                 "snapshot before\n"
                 "command 2304\n"
                 "snapshot unchanged\n"
                 "state restarted\n"
                 "move 10 10\n"  // an input that does not step: the restarted scene fades in
                 "state fading\n"
                 "wait 1\n"
                 "state second-fade\n"
                 "wait 1\n"
                 "snapshot title\n"
                 "state title\n"),
            0)
      << error;
  const SurfacePtr before = snapshot("before");
  const SurfacePtr unchanged = snapshot("unchanged");
  ASSERT_NE(before, nullptr);
  ASSERT_NE(unchanged, nullptr);
  EXPECT_TRUE(sameRegion(before.get(), unchanged.get(), 0, 0, 640, 480));

  const nlohmann::json restarted = state("restarted");
  EXPECT_EQ(restarted["slot"]["refresh"], 1);
  EXPECT_EQ(restarted["messages"].size(), 0u);
  EXPECT_EQ(state("fading")["transition"]["busy"], 1);
  EXPECT_EQ(state("fading")["messages"], nlohmann::json::parse(R"(["Hello"])"));
  // The restart marks refresh, and the script's own "fade all" has left the fade
  // slot at 1: the refresh fade clears only refresh, so a second fade follows.
  EXPECT_EQ(state("second-fade")["transition"]["busy"], 1);
  EXPECT_EQ(state("second-fade")["slot"]["fade"], 0);
  EXPECT_EQ(state("title")["transition"]["busy"], 0);
  EXPECT_EQ(state("title")["title"], "Story  - Harlo ADV");
  const SurfacePtr first = snapshot("first");
  const SurfacePtr title = snapshot("title");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(sameRegion(first.get(), title.get(), 0, 0, 640, 480));
}

TEST_F(StoryTest, ASaveAndALoadThroughTheMenusGoBackToTheSavedScene) {
  ASSERT_EQ(play("wait 1\n"
                 "key space\n"
                 "snapshot saved\n"
                 "state saved\n"
                 "command 1027\n"  // save 3
                 "key enter\n"
                 "key down\n"
                 "key enter\n"
                 "state moved-on\n"
                 "command 1283\n"  // load 3
                 "state loaded\n"
                 "move 1 1\n"
                 "wait 1\n"
                 "snapshot reloaded\n"
                 "state reloaded\n"),
            0)
      << error;
  EXPECT_EQ(readFileBytes("sal3").size(), 6552u);
  const nlohmann::json saved = state("saved");
  EXPECT_NE(state("moved-on")["scriptOffset"], saved["scriptOffset"]);
  const nlohmann::json loaded = state("loaded");
  EXPECT_EQ(loaded["scriptOffset"], saved["scriptOffset"]);
  EXPECT_EQ(loaded["messages"], saved["messages"]);
  EXPECT_EQ(loaded["slot"]["refresh"], 1);  // shown by the next update
  const nlohmann::json reloaded = state("reloaded");
  EXPECT_EQ(reloaded["messages"], saved["messages"]);
  EXPECT_EQ(reloaded["transition"]["busy"], 0);
  const SurfacePtr before = snapshot("saved");
  const SurfacePtr after = snapshot("reloaded");
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(sameRegion(before.get(), after.get(), 0, 0, 640, 480));
}

}  // namespace
}  // namespace harlo::test
