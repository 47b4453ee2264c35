// Time in the runner: characters that blink on their own clocks, a timed choice,
// an armed automatic jump with its blinking prompt.
#include <gtest/gtest.h>

#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

class TimingTest : public RunnerTest {};

// Whether the eyes of the character in the half at `x` are closed.
bool eyesClosed(const Surface* picture, int x) {
  return filledWith(picture, x + eyesX, eyesY, eyesWidth, eyesHeight, eyesColour);
}

TEST_F(TimingTest, EachCharacterBlinksOnItsOwnClock) {
  standardGame("#frame frame.bmp\n#back b1.bmp\n#charl girl.bmp\n#charr boy.bmp\n#fade all\n@Blink.\n");
  // The intervals come from the seeded generator: 1011 ms for the left wink
  // (loaded first), 2005 ms for the right one, then 1099 ms.
  ASSERT_EQ(play("wait 1\n"
                 "snapshot open\n"
                 "wait 1010\n"  // 1011: not yet over
                 "state waiting\n"
                 "wait 1\n"     // 1012: the left wink
                 "snapshot left-wink\n"
                 "state left-wink\n"
                 "wait 100\n"   // 1112: still closed
                 "snapshot still-closed\n"
                 "wait 1\n"     // 1113: open again
                 "snapshot reopened\n"
                 "state reopened\n"
                 "wait 900\n"   // 2013: the right wink fell due at 2006
                 "snapshot right-wink\n"
                 "state right-wink\n"),
            0)
      << error;
  const SurfacePtr open = snapshot("open");
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(filledWith(open.get(), eyesX + 0, eyesY, eyesWidth, eyesHeight, girlColour));
  EXPECT_TRUE(filledWith(open.get(), 320 + eyesX, eyesY, eyesWidth, eyesHeight, boyColour));
  EXPECT_EQ(state("waiting")["blink"]["left"]["phase"], 1);

  const SurfacePtr leftWink = snapshot("left-wink");
  EXPECT_TRUE(eyesClosed(leftWink.get(), 0));
  EXPECT_FALSE(eyesClosed(leftWink.get(), 320));
  // The overlay is a keyed copy of the wink picture alone: nothing else changes.
  EXPECT_EQ(pixelsOtherThan(leftWink.get(), 0, 0, 640, 480, black) - pixelsOtherThan(open.get(), 0, 0, 640, 480, black),
            -eyesWidth * eyesHeight);
  EXPECT_EQ(state("left-wink")["blink"]["left"], nlohmann::json::parse(R"({"phase": 2, "since": 1012, "interval": 100})"));
  EXPECT_TRUE(eyesClosed(snapshot("still-closed").get(), 0));

  const SurfacePtr reopened = snapshot("reopened");
  EXPECT_TRUE(sameRegion(open.get(), reopened.get(), 0, 0, 640, 480));
  EXPECT_EQ(state("reopened")["blink"]["left"], nlohmann::json::parse(R"({"phase": 1, "since": 1113, "interval": 1099})"));

  const SurfacePtr rightWink = snapshot("right-wink");
  EXPECT_FALSE(eyesClosed(rightWink.get(), 0));
  EXPECT_TRUE(eyesClosed(rightWink.get(), 320));
  EXPECT_EQ(state("right-wink")["blink"]["right"], nlohmann::json::parse(R"({"phase": 2, "since": 2006, "interval": 100})"));
}

const char* const timedChoice =
    "#frame frame.bmp\n#fade all\n@Quick.\n"
    "#wait 3\n!\nYes,yes\nNo,no\n!\n"
    "@Too late.\n#jamp end\n"
    "#label yes\n@Yes it is.\n"
    "#label end\n@End.\n";

TEST_F(TimingTest, ATimedChoiceRunsOutAfterItsWait) {
  standardGame(timedChoice);
  ASSERT_EQ(play("wait 1\n"
                 "key space\n"
                 "state offered\n"
                 "wait 2999\n"
                 "state almost\n"
                 "wait 1\n"
                 "state expired\n"),
            0)
      << error;
  const nlohmann::json offered = state("offered");
  EXPECT_EQ(offered["choices"].size(), 2u);
  EXPECT_EQ(offered["timers"], nlohmann::json::parse("[null, 3000, 750]"));
  EXPECT_EQ(state("almost")["choices"].size(), 2u);
  const nlohmann::json expired = state("expired");
  EXPECT_EQ(expired["choices"].size(), 0u);
  EXPECT_EQ(expired["messages"], nlohmann::json::parse(R"(["Too late"])"));
  EXPECT_EQ(expired["timers"][1], nullptr);
}

TEST_F(TimingTest, PickingInTimeStopsTheWait) {
  standardGame(timedChoice);
  ASSERT_EQ(play("wait 1\n"
                 "key space\n"
                 "wait 1000\n"
                 "key down\n"
                 "key enter\n"
                 "state picked\n"
                 "wait 5000\n"
                 "state later\n"),
            0)
      << error;
  const nlohmann::json picked = state("picked");
  EXPECT_EQ(picked["messages"], nlohmann::json::parse(R"(["Yes it is"])"));
  EXPECT_EQ(picked["timers"][1], nullptr);
  EXPECT_EQ(state("later")["messages"], picked["messages"]);
}

TEST_F(TimingTest, AnArmedJumpAdvancesEverySecondUntilEnterTakesIt) {
  standardGame(
      "#frame frame.bmp\n#autojamp skip\n#message on\n#fade all\n"
      "@Page one.\n@Page two.\n@Page three.\n"
      "#label skip\n#autojamp off\n@Skipped here.\n");
  ASSERT_EQ(play("wait 1\n"
                 "state armed\n"
                 "snapshot hidden\n"
                 "wait 799\n"   // 800: the prompt's visible half
                 "snapshot prompt\n"
                 "state prompt\n"
                 "wait 200\n"   // 1000: the wait runs out, the script advances
                 "state advanced\n"
                 "key enter\n"  // the decision key takes the jump
                 "state jumped\n"
                 "snapshot jumped\n"),
            0)
      << error;
  const nlohmann::json armed = state("armed");
  EXPECT_EQ(armed["messages"], nlohmann::json::parse(R"(["Page one"])"));
  EXPECT_EQ(armed["slot"]["autojamp"], 1);
  EXPECT_EQ(armed["slot"]["message"], 1);
  EXPECT_EQ(armed["timers"][1], 1000);

  const SurfacePtr hidden = snapshot("hidden");
  const SurfacePtr prompt = snapshot("prompt");
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(filledWith(hidden.get(), 350, 0, 290, 24, frameColour));
  EXPECT_EQ(state("prompt")["window"]["promptphase"], 1);
  // The prompt: white text on black over the strip (350, 0) 290 x 24.
  EXPECT_EQ(pixelsOtherThan(prompt.get(), 350, 0, 290, 24, frameColour), 290 * 24);
  EXPECT_GT(pixelsOtherThan(prompt.get(), 350, 0, 290, 24, black), 100);
  EXPECT_TRUE(sameRegion(hidden.get(), prompt.get(), 0, 24, 640, 456));

  EXPECT_EQ(state("advanced")["messages"], nlohmann::json::parse(R"(["Page two"])"));
  const nlohmann::json jumped = state("jumped");
  EXPECT_EQ(jumped["messages"], nlohmann::json::parse(R"(["Skipped here"])"));
  EXPECT_EQ(jumped["slot"]["autojamp"], 0);
  EXPECT_EQ(jumped["timers"][1], nullptr);
  // promptphase is still 1, but the prompt is no longer wanted.
  EXPECT_TRUE(filledWith(snapshot("jumped").get(), 350, 0, 290, 24, frameColour));
}

TEST_F(TimingTest, EnterDuringAFadeTakesTheJumpButIsNotLatched) {
  standardGame(
      "#frame frame.bmp\n@Start.\n#autojamp skip\n#mixkind line\n#back b2.bmp\n#fade all\n@Fading.\n@Next.\n"
      "#label skip\n@Jumped.\n@After.\n");
  ASSERT_EQ(play("key space\n"  // the fade starts; its resumed step reads "Fading"
                 "wait 40\n"
                 "key enter\n"
                 "state during\n"
                 "wait 900\n"  // the fade ends at 880, the armed wait would run out at 1000
                 "state after\n"
                 "wait 60\n"
                 "state timed-out\n"),
            0)
      << error;
  const nlohmann::json during = state("during");
  EXPECT_EQ(during["transition"]["busy"], 1);
  EXPECT_EQ(during["slot"]["autojamp"], 0);  // the jump was taken
  EXPECT_EQ(during["messages"], nlohmann::json::parse(R"(["Fading"])"));
  EXPECT_EQ(during["latch"]["code"], 0);
  // The end of the fade redraws without stepping; the script waits at the label.
  const nlohmann::json after = state("after");
  EXPECT_EQ(after["transition"]["busy"], 0);
  EXPECT_EQ(after["messages"], during["messages"]);
  EXPECT_EQ(state("timed-out")["messages"], nlohmann::json::parse(R"(["Jumped"])"));
}

}  // namespace
}  // namespace harlo::test
