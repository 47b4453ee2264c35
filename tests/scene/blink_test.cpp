/*
 * Checks when a character's eyes close and open again, and what is drawn then. The tests set the
 * clock window.now and the BlinkClock of a side by hand, then ask blinkDue or run blinkStep. Phase
 * 1 is open eyes and phase 2 closed ones. Once seedBlinkRandom has run the intervals are known, so
 * exact times can be expected.
 */
#include "scene/blink.h"

#include <gtest/gtest.h>

#include "scene/presenter_resources.h"
#include "script/scene_state.h"
#include "tests/scene/scene_fixture.h"

namespace harlo {
namespace {

using test::filledWith;
using test::Rgb;

TEST(BlinkRandomTest, TheSequenceIsFixedFromTheProgramStart) {
  seedBlinkRandom();
  EXPECT_EQ(blinkRandom(), 130);
  EXPECT_EQ(blinkRandom(), 10982);
  // Seeding again starts the sequence over, so the intervals begin at 1011 whatever was drawn
  // before. The wink test below counts on 1011 and then 2005.
  seedBlinkRandom();
  const uint32_t expected[] = {1011, 2005, 1099, 2067, 1651, 2610};
  for (uint32_t interval : expected) EXPECT_EQ(freshBlinkInterval(), interval);
  for (int i = 0; i < 10000; ++i) {
    const uint32_t interval = freshBlinkInterval();
    ASSERT_GE(interval, 1000u);
    ASSERT_LE(interval, 3999u);
  }
}

// Blinking with real layers: a grey character whose top-left pixel (the key
// colour) is magenta, and a wink picture in blue with the same key.
class BlinkTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resetSceneState();
    PresenterResources& r = presenterResources();
    r.screen = createSurface(640, 480);
    r.charlayer = createSurface(640, 300);
    r.winklayer = createSurface(640, 300);
    for (Surface* s : {r.charlayer, r.winklayer}) {
      // Each layer holds both sides next to each other, the left from x 0 and the right from x
      // 320, hence a key pixel at the top-left of each half.
      const Rgb body = s == r.charlayer ? grey : blue;
      fillRect(s, 0, 0, 640, 300, body.r, body.g, body.b);
      setPixel(s, 0, 0, 255, 0, 255);
      setPixel(s, 320, 0, 255, 0, 255);
    }
  }
  void TearDown() override {
    PresenterResources& r = presenterResources();
    for (Surface** s : {&r.screen, &r.charlayer, &r.winklayer}) {
      destroySurface(*s);
      *s = nullptr;
    }
    EngineTest::TearDown();
  }
  static constexpr Rgb grey{128, 128, 128};
  static constexpr Rgb blue{0, 0, 255};
};

TEST_F(BlinkTest, APhaseRunsOutStrictlyAfterItsInterval) {
  presenterState().charlshown = 1;
  blinkl() = BlinkClock{1, 500, 1000};
  window.now = 1500;
  // Exactly 1000 ms have passed, which is not yet enough, so 1 ms is left to wait.
  EXPECT_FALSE(blinkDue());
  EXPECT_EQ(millisecondsUntilBlink(), 1);
  window.now = 1501;
  EXPECT_TRUE(blinkDue());
  EXPECT_EQ(millisecondsUntilBlink(), 0);
}

TEST_F(BlinkTest, TheClockWrapsWithoutEndingOrHoldingAPhase) {
  presenterState().charrshown = 1;
  blinkr() = BlinkClock{1, 0xFFFFFF00u, 1000};
  window.now = 0xFFFFFF00u + 1000;  // wrapped past 0
  // The clock reads 744 here, and 744 - 0xFFFFFF00 modulo 2^32 is 1000, the interval itself.
  EXPECT_FALSE(blinkDue());
  window.now += 1;
  EXPECT_TRUE(blinkDue());
}

TEST_F(BlinkTest, OnlyShownSidesWithoutAMaskFallDue) {
  blinkl() = BlinkClock{1, 0, 1000};
  window.now = 5000;
  EXPECT_FALSE(blinkDue());  // no left character
  // -1 means that there is no blink to wait for, unlike 0, which means that one is due now.
  EXPECT_EQ(millisecondsUntilBlink(), -1);
  presenterState().charlshown = 1;
  EXPECT_TRUE(blinkDue());
  sceneState().slots[slotMask] = 1;
  EXPECT_FALSE(blinkDue());
  EXPECT_EQ(millisecondsUntilBlink(), -1);
}

TEST_F(BlinkTest, AWinkShowsForOneHundredMillisecondsThenTheEyesOpen) {
  PresenterResources& r = presenterResources();
  presenterState().charlshown = 1;
  presenterState().charrshown = 1;
  seedBlinkRandom();
  window.now = 10;
  startBlink(blinkl());
  EXPECT_EQ(blinkl().interval, 1011u);
  window.now = 10 + 1011;
  // At 1021 just 1011 ms have passed, so nothing is drawn and the phase stays.
  blinkStep();
  EXPECT_EQ(blinkl().phase, 1);
  EXPECT_TRUE(filledWith(r.screen, 0, 0, 640, 480, Rgb{0, 0, 0}));

  window.now += 1;
  blinkStep();
  EXPECT_EQ(blinkl().phase, 2);
  EXPECT_EQ(blinkl().interval, 100u);
  EXPECT_EQ(blinkl().since, window.now);
  // The wink is a keyed copy: its key colour at the top-left leaves screen black.
  EXPECT_TRUE(filledWith(r.screen, 0, 0, 1, 1, Rgb{0, 0, 0}));
  EXPECT_TRUE(filledWith(r.screen, 1, 0, 319, 300, blue));
  EXPECT_TRUE(filledWith(r.screen, 320, 0, 320, 300, Rgb{0, 0, 0}));

  window.now += 100;
  blinkStep();
  EXPECT_EQ(blinkl().phase, 2);
  window.now += 1;
  blinkStep();
  EXPECT_EQ(blinkl().phase, 1);
  // The closed phase took its fixed 100 ms and no random draw, so the second interval of the
  // sequence comes next.
  EXPECT_EQ(blinkl().interval, 2005u);
  EXPECT_TRUE(filledWith(r.screen, 1, 0, 319, 300, grey));
}

TEST_F(BlinkTest, TheStepSkipsASideThatIsNotShown) {
  PresenterResources& r = presenterResources();
  blinkr() = BlinkClock{1, 0, 1000};
  window.now = 2000;
  blinkStep();
  EXPECT_EQ(blinkr().phase, 1);
  EXPECT_TRUE(filledWith(r.screen, 320, 0, 320, 300, Rgb{0, 0, 0}));
  presenterState().charrshown = 1;
  blinkStep();
  EXPECT_EQ(blinkr().phase, 2);
  EXPECT_TRUE(filledWith(r.screen, 321, 0, 319, 300, blue));
}

}  // namespace
}  // namespace harlo
