// Fades through the runner: every transition kind on the whole screen, the fade
// of the upper area only, and both masks.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

struct Kind {
  const char* word;
  int kind;
  int interval;  // of timer 1, ms
  int ticks;     // effect ticks and the finishing tick
};
const Kind kinds[] = {{"off", 0, 1, 1},     {"alpha", 1, 20, 6},  {"line", 2, 40, 22}, {"block", 3, 50, 18},
                      {"micro", 4, 80, 12}, {"slant", 5, 50, 18}, {"sleet", 6, 50, 18}};

Rgb backOf(int i) { return i % 2 == 0 ? back2Colour : back1Colour; }

// What the first tick of each kind has copied of the new back and what it has
// not: (x, y) positions in the upper area (whose old back is the other colour).
struct Probe {
  int x, y;
  bool copied;
};

class FadeTest : public RunnerTest {};

TEST_F(FadeTest, EachKindRunsItsTicksAndEndsOnTheNewScene) {
  std::string script = "#frame frame.bmp\n#back b1.bmp\n#fade all\n@start.\n";
  for (int i = 0; i < 7; ++i)
    script += std::string("#mixkind ") + kinds[i].word + "\n#back " + (i % 2 == 0 ? "b2" : "b1") +
              ".bmp\n#fade all\n@kind " + std::to_string(i) + ".\n";
  std::string replay = "wait 1\n";
  for (int i = 0; i < 7; ++i) {
    const std::string n = std::to_string(i);
    replay += "key space\nstate started-" + n + "\nwait " + std::to_string(kinds[i].interval) + "\nstate tick-" + n +
              "\nsnapshot tick-" + n + "\nwait " + std::to_string(kinds[i].interval * (kinds[i].ticks - 1)) +
              "\nstate done-" + n + "\nsnapshot done-" + n + "\n";
  }
  standardGame(script);
  ASSERT_EQ(play(replay), 0) << error;

  const Probe firstTick[7][4] = {
      {{0, 0, true}, {639, 299, true}, {300, 150, true}, {5, 5, true}},       // off: done at once
      {{0, 0, false}, {0, 0, false}, {0, 0, false}, {0, 0, false}},           // alpha: checked below
      {{0, 0, true}, {639, 11, true}, {0, 12, false}, {320, 299, false}},     // line: band 0 to 11
      {{24, 0, true}, {24, 16, true}, {20, 0, false}, {20, 16, true}},        // block: p 0 or 16
      {{0, 0, true}, {0, 1, false}, {10, 1, true}, {5, 0, false}},            // micro: every 10th column
      {{3, 3, true}, {3, 0, false}, {16, 0, true}, {17, 17, true}},           // slant: p = x mod 16
      {{0, 1, true}, {0, 0, false}, {15, 0, true}, {16, 17, true}},           // sleet: the permutation
  };
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(kinds[i].word);
    const std::string n = std::to_string(i);
    const nlohmann::json started = state("started-" + n);
    EXPECT_EQ(started["transition"]["busy"], 1);
    EXPECT_EQ(started["transition"]["kind"], kinds[i].kind);
    EXPECT_EQ(started["timers"][0], kinds[i].interval);
    EXPECT_EQ(started["messages"][0], "kind " + n);  // the resumed step has read on

    const nlohmann::json tick = state("tick-" + n);
    const SurfacePtr tickPicture = snapshot("tick-" + n);
    ASSERT_NE(tickPicture, nullptr);
    if (kinds[i].ticks == 1) {
      EXPECT_EQ(tick["transition"]["busy"], 0);
    } else {
      EXPECT_EQ(tick["transition"]["counter"], 1);
      EXPECT_TRUE(rowHasText(tickPicture.get(), 0));  // the old text stays until the end
    }
    if (i != 1) {
      for (const Probe& p : firstTick[i])
        EXPECT_EQ(pixelOf(tickPicture.get(), p.x, p.y), p.copied ? backOf(i) : backOf(i + 1)) << p.x << ", " << p.y;
    }

    const nlohmann::json done = state("done-" + n);
    EXPECT_EQ(done["transition"]["busy"], 0);
    EXPECT_EQ(done["timers"][0], nullptr);
    EXPECT_EQ(done["presenter"]["fadeguard"], 0);
    const SurfacePtr donePicture = snapshot("done-" + n);
    ASSERT_NE(donePicture, nullptr);
    EXPECT_TRUE(filledWith(donePicture.get(), 0, 0, 640, 300, backOf(i)));
    EXPECT_TRUE(rowHasText(donePicture.get(), 0));
  }
  // Alpha's first step blends a fifth of the way from back 2 to back 1:
  // (4 x old + new) / 5.
  const SurfacePtr alpha = snapshot("tick-1");
  EXPECT_TRUE(filledWith(alpha.get(), 0, 0, 640, 300, Rgb{128, 32, 0}));
}

TEST_F(FadeTest, AFadeOfTheBackChangesOnlyTheUpperAreaUntilItEnds) {
  standardGame(
      "#frame frame.bmp\n#back b1.bmp\n#fade all\n@one.\n"
      "#mixkind line\n#back b2.bmp\n@two, a longer row.\n");
  ASSERT_EQ(play("wait 1\n"
                 "snapshot before\n"
                 "key space\n"
                 "state started\n"
                 "wait 40\n"
                 "snapshot tick\n"
                 "wait 840\n"
                 "snapshot after\n"
                 "state after\n"),
            0)
      << error;
  EXPECT_EQ(state("started")["transition"], nlohmann::json::parse(R"({"busy": 1, "kind": 2, "counter": 0})"));
  const SurfacePtr before = snapshot("before");
  const SurfacePtr tick = snapshot("tick");
  const SurfacePtr after = snapshot("after");
  ASSERT_NE(after, nullptr);
  // The second band of line stops at row 300, one below the region.
  EXPECT_TRUE(filledWith(tick.get(), 0, 0, 640, 8, back2Colour));
  EXPECT_TRUE(filledWith(tick.get(), 0, 8, 640, 285, back1Colour));
  EXPECT_TRUE(filledWith(tick.get(), 0, 293, 640, 7, back2Colour));
  EXPECT_TRUE(sameRegion(before.get(), tick.get(), 0, 301, 640, 179));
  EXPECT_EQ(state("after")["transition"]["busy"], 0);
  EXPECT_TRUE(filledWith(after.get(), 0, 0, 640, 300, back2Colour));
  EXPECT_FALSE(sameRegion(before.get(), after.get(), 173, 325, 440, 22));  // the new text at last
}

TEST_F(FadeTest, MasksPaintTheSceneBlackOrWhiteAndTheBoxStaysOnTop) {
  standardGame(
      "#frame frame.bmp\n#back b1.bmp\n#fade all\n@one.\n"
      "#mask black\n@two.\n#mask white\n@three.\n#mask on\n#mask off\n@four.\n");
  ASSERT_EQ(play("wait 1\n"
                 "key space\n"
                 "wait 1\n"
                 "snapshot black\n"
                 "state black\n"
                 "key space\n"
                 "wait 1\n"
                 "snapshot white\n"
                 "key space\n"
                 "wait 1\n"
                 "state on\n"
                 "wait 1\n"
                 "snapshot off\n"
                 "state off\n"),
            0)
      << error;
  const SurfacePtr blackPicture = snapshot("black");
  ASSERT_NE(blackPicture, nullptr);
  EXPECT_TRUE(filledWith(blackPicture.get(), 0, 0, 640, 325, black));
  EXPECT_TRUE(filledWith(blackPicture.get(), 0, 325, 173, 155, black));
  EXPECT_TRUE(filledWith(blackPicture.get(), 173, 347, 440, 110, frameColour));  // the box, from the frame
  EXPECT_TRUE(rowHasText(blackPicture.get(), 0));
  const nlohmann::json blackState = state("black");
  EXPECT_EQ(blackState["slot"]["mask"], 1);
  EXPECT_EQ(blackState["presenter"]["paintmode"], 1);
  const SurfacePtr whitePicture = snapshot("white");
  ASSERT_NE(whitePicture, nullptr);
  EXPECT_TRUE(filledWith(whitePicture.get(), 0, 0, 640, 325, white));
  EXPECT_TRUE(filledWith(whitePicture.get(), 613, 325, 27, 155, white));
  EXPECT_TRUE(filledWith(whitePicture.get(), 173, 347, 440, 110, frameColour));
  // "mask on" stops the step; its resumed step reads "mask off" and stops again.
  EXPECT_EQ(state("on")["slot"]["mask"], 0);
  const SurfacePtr offPicture = snapshot("off");
  ASSERT_NE(offPicture, nullptr);
  EXPECT_TRUE(filledWith(offPicture.get(), 0, 0, 640, 300, back1Colour));
  EXPECT_TRUE(filledWith(offPicture.get(), 0, 300, 173, 16, frameColour));
  EXPECT_TRUE(filledWith(offPicture.get(), 0, 316, 16, 164, frameColour));
  EXPECT_EQ(state("off")["messages"], nlohmann::json::parse(R"(["four"])"));
}

}  // namespace
}  // namespace harlo::test
