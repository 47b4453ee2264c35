/*
 * Checks what one scene update does with an event, on small scripts run through the driver with a
 * fake window. Each test writes its script and a two-picture archive, and starting the engine
 * already takes the script to its first stop. Events then come in through updateScene or the timer
 * calls, and the results are read from the slots, the message lines, the presenter's state and the
 * window's timers.
 */
#include "scene/scene_update.h"

#include <gtest/gtest.h>

#include "gfx/transitions.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "scene/text_box.h"
#include "script/scene_state.h"
#include "input/event_latch.h"
#include "shell/window_procedure.h"
#include "tests/scene/scene_fixture.h"

namespace harlo {
namespace {

using test::bmpMember;
using test::Rgb;

constexpr Rgb frameColour{40, 40, 120};

class SceneUpdateTest : public test::EngineTest {
 protected:
  void game(const char* script) {
    test::writeScript(script);
    test::writeTestArchive("ga", {bmpMember("f", 640, 480, frameColour), bmpMember("b", 640, 300, Rgb{0, 160, 0})});
    startEngine();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(driverState(), DriverState::running);
  }
  bool timerRuns(int timer) const { return window.timers[timer].running; }
  void fadeWithAKeyPending(const char* fade);
};

TEST_F(SceneUpdateTest, ATitleWithAnEmptyNameStillGetsTheSuffix) {
  game("#title \n@one.\n");
  EXPECT_EQ(window.title, "  - Harlo ADV");
  // The slot is the title's dirty mark: the command sets it to 1 and applying the title clears it.
  EXPECT_EQ(getSlot(slotTitle), 0);
}

TEST_F(SceneUpdateTest, AWaitStartsTimerTwoAndSpaceStopsIt) {
  game("@one.\n#wait 3\n@two.\n@three.\n");
  updateScene(eventSpace);
  ASSERT_TRUE(timerRuns(2));
  EXPECT_EQ(window.timers[2].interval, 3000u);
  EXPECT_EQ(getSlot(slotWait), 0);
  // This Space both stops the timer and moves the script on, so the line shown is "three", not
  // "two".
  updateScene(eventSpace);
  EXPECT_FALSE(timerRuns(2));
  EXPECT_STREQ(getMessageLine(0), "three");
}

TEST_F(SceneUpdateTest, NoWaitForZeroOrLessSeconds) {
  game("#wait 200\n@one.\n#wait 0\n@two.\n");
  EXPECT_FALSE(timerRuns(2));  // 200 reads as -56
  updateScene(eventSpace);
  EXPECT_FALSE(timerRuns(2));
}

TEST_F(SceneUpdateTest, AFirstStopAtAChoiceDrawsNoBoxButTheChoicesStillWork) {
  game("#frame f\n!\nyes,y\nno,n\n!\n#label n\n@picked no.\n");
  EXPECT_TRUE(test::filledWith(presenterResources().screen, 0, 0, 640, 480, frameColour));
  // The highlight starts at -1, so two Downs give 0 and then 1, the second choice, which leads to
  // label n.
  updateScene(eventDown);
  updateScene(eventDown);
  EXPECT_EQ(presenterState().highlight, 1);
  updateScene(eventEnter);
  EXPECT_STREQ(getMessageLine(0), "picked no");
}

// A key latched while the wait timer's update starts a fade: the whole-screen
// fade drops it, the fade of the upper area leaves it for the next tick.
void SceneUpdateTest::fadeWithAKeyPending(const char* fade) {
  game((std::string("#frame f\n@one.\n#mixkind alpha\n#fade ") + fade + "\n@two.\n").c_str());
  postKey(32);
  // No #wait ran here; calling the expiry directly steps past "one" onto the fade line.
  waitExpired();
  EXPECT_TRUE(transitionBusy());
  EXPECT_EQ(presenterState().fadeguard, 1);
  EXPECT_EQ(presenterState().paintmode, 3);
}

TEST_F(SceneUpdateTest, AWholeScreenFadeEmptiesTheLatch) {
  fadeWithAKeyPending("all");
  EXPECT_EQ(eventLatch().code, 0);
}

TEST_F(SceneUpdateTest, AnUpperFadeLeavesTheLatch) {
  fadeWithAKeyPending("back");
  EXPECT_EQ(eventLatch().code, eventSpace);
  EXPECT_EQ(transitionEngine().regionHeight, 300);
}

TEST_F(SceneUpdateTest, TheUpdateAfterATransitionNeitherStepsNorPicks) {
  game("#frame f\n#mixkind alpha\n#fade all\n!\nyes,y\n!\n#label y\n@picked.\n");
  ASSERT_TRUE(transitionBusy());
  // Set by hand so that Enter has a valid choice to pick; the first Enter is then refused because
  // of the guard, not for want of a highlight.
  presenterState().highlight = 0;
  for (int guard = 0; guard < 100 && transitionBusy(); ++guard) windowTimer(1);
  updateScene(eventEnter);  // with fadeguard still 1: not handled
  EXPECT_EQ(presenterState().fadeguard, 0);
  EXPECT_EQ(getChoiceCount(), 1);
  updateScene(eventEnter);
  EXPECT_STREQ(getMessageLine(0), "picked");
}

TEST_F(SceneUpdateTest, ReturnToTitleChangesNothingUntilTheNextUpdate) {
  game("#frame f\n@one.\n@two.\n");
  // The script now stands at "two". returnToTitle puts the state back to "one" at once but only
  // sets the refresh slot, so the old pixels stay.
  updateScene(eventSpace);
  const test::SurfacePtr before = test::copyOf(presenterResources().screen);
  returnToTitle();
  EXPECT_TRUE(test::sameRegion(before.get(), presenterResources().screen, 0, 0, 640, 480));
  EXPECT_EQ(getSlot(slotRefresh), 1);
  EXPECT_EQ(getMessageCount(), 1);
  EXPECT_STREQ(getMessageLine(0), "one");
}

}  // namespace
}  // namespace harlo
