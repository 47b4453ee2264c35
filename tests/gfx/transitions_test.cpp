/*
 * Drives the global transition engine by hand, calling stepTransition where a timer would, and
 * compares the destination surface with the source after the steps. A start sets the timer, zeroes
 * the counter and takes the full region; setTransitionRegion may then narrow it while the
 * transition runs. Steps return true until the one that makes the final copy, kills the timer and
 * returns false. Engine and main window outlive a test, so the fixture resets both around each
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "platform/core/fake_window.h"
#include "tests/gfx/surface_helpers.h"

namespace harlo {
namespace {

using test::OwnedSurface;
using test::Rgb;
using test::rgbAt;

// What a kind must do: effectSteps counts the stepTransition calls that return true, and the
// finishing call comes on top of them. The interval is what the start hands to setTimer.
struct Kind {
  int kind;
  int effectSteps;
  uint32_t interval;
};
// Kind 2, for example, returns true 21 times, finishes on call 22 and asks for "setTimer 1 40".
// Kind 0 has no effect steps, so its first call finishes.
const Kind kKinds[] = {{0, 0, 1}, {1, 5, 20}, {2, 21, 40}, {3, 17, 50}, {4, 11, 80}, {5, 17, 50}, {6, 17, 50}};

struct Region {
  int x, y, w, h;
};

class Transitions : public ::testing::Test {
 protected:
  // The window is set first because a start makes its timer calls on it. Only the source gets a
  // pattern; tests that look for copied pixels clear the destination themselves.
  void SetUp() override {
    setMainWindow(&window);
    resetTransitionEngine();
    test::fillPattern(source.get());
  }
  // The window is a member of the fixture and dies with it, so the global pointer must be dropped
  // here.
  void TearDown() override {
    resetTransitionEngine();
    setMainWindow(nullptr);
  }

  // Compares with the source at the same coordinates, so a false result on a cleared destination
  // needs a source pixel that is not black.
  bool copied(int x, int y) const { return rgbAt(destination.get(), x, y) == rgbAt(source.get(), x, y); }

  FakeWindow window;
  // Both surfaces have the same size, so a finished full-region transition can be checked by
  // comparing whole buffers.
  OwnedSurface source{640, 480};
  OwnedSurface destination{640, 480};
};

TEST_F(Transitions, EveryKindRunsItsStepsOnItsTimerThenFinishesWithTheWholeRegion) {
  for (const Kind& k : kKinds) {
    clearBlack(destination.get());
    // Emptied before each start, so the comparison below also proves that the start makes exactly
    // one window call.
    window.calls.clear();
    startTransition(source.get(), destination.get(), k.kind);
    EXPECT_TRUE(transitionBusy());
    EXPECT_EQ(window.calls, std::vector<std::string>{"setTimer 1 " + std::to_string(k.interval)}) << k.kind;
    // The counter equals the number of steps already taken: kind 1 shows 0 to 4 here, and the
    // finishing call puts it back to 0.
    for (int i = 0; i < k.effectSteps; ++i) {
      EXPECT_EQ(transitionEngine().counter, i);
      EXPECT_TRUE(stepTransition()) << "kind " << k.kind << " step " << i;
    }
    EXPECT_FALSE(stepTransition()) << k.kind;
    EXPECT_FALSE(transitionBusy());
    EXPECT_EQ(transitionEngine().counter, 0);
    EXPECT_EQ(window.calls.back(), "killTimer 1");
    EXPECT_FALSE(window.timers[1].running);
    EXPECT_EQ(test::bufferOf(destination.get()), test::bufferOf(source.get())) << k.kind;
    EXPECT_FALSE(stepTransition());  // nothing runs now
    EXPECT_FALSE(finishTransition());
  }
}

// Over its effect steps, before the final copy, each kind has copied every pixel
// of the region, and only the line kind reaches past it (its bands are not cut
// at the region's bottom).
TEST_F(Transitions, EffectStepsCoverTheRegionBeforeTheFinalCopy) {
  for (const Region r : {Region{0, 0, 640, 480}, Region{0, 0, 640, 300}, Region{37, 21, 203, 117}}) {
    for (const Kind& k : kKinds) {
      if (k.kind == 0) continue;
      clearBlack(destination.get());
      startTransition(source.get(), destination.get(), k.kind);
      setTransitionRegion(r.x, r.y, r.w, r.h);
      for (int i = 0; i < k.effectSteps; ++i) ASSERT_TRUE(stepTransition());
      // Still busy means the final copy has not run, so the pixels checked below come from the
      // effect steps alone.
      ASSERT_TRUE(transitionBusy());
      const int bottom = r.y + r.h;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const bool inRegion = x >= r.x && x < r.x + r.w && y >= r.y && y < bottom;
          // Rows from the bottom to bottom + 8 may be copied or black for the line kind: with
          // height 300, rows 300 to 308 go unchecked within the region's columns.
          const bool lineOverhang = k.kind == 2 && x >= r.x && x < r.x + r.w && y >= bottom && y <= bottom + 8;
          if (inRegion) {
            ASSERT_TRUE(copied(x, y)) << "kind " << k.kind << " region " << r.w << "x" << r.h << " at " << x << ","
                                      << y;
          } else if (!lineOverhang) {
            ASSERT_EQ(rgbAt(destination.get(), x, y), (Rgb{0, 0, 0})) << "kind " << k.kind << " at " << x << ","
                                                                       << y;
          }
        }
      finishTransition();
    }
  }
}

// The five steps are evenly spaced: after step n a byte is from + (to - from) * n / 5. From 100 to
// 200 that gives 120, 140, 160, 180 and 200, so the source value is reached before the finishing
// call.
TEST_F(Transitions, AlphaBlendsEachByteAFurtherPartTowardsTheSource) {
  struct Case {
    int from, to;
    std::vector<int> bytes;
  };
  for (const Case& c : {Case{0, 255, {51, 102, 153, 204, 255}}, Case{255, 0, {204, 153, 102, 51, 0}},
                        Case{100, 200, {120, 140, 160, 180, 200}}, Case{7, 7, {7, 7, 7, 7, 7}}}) {
    fillRect(destination.get(), 0, 0, 640, 480, c.from, c.from, c.from);
    // Red ends at c.to, green at 0 and blue at 255 - c.to, so the channels have separate targets
    // and a mix-up between them can show.
    fillRect(source.get(), 0, 0, 640, 480, c.to, 0, 255 - c.to);
    startTransition(source.get(), destination.get(), 1);
    for (int expected : c.bytes) {
      ASSERT_TRUE(stepTransition());
      for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {320, 17}}) {
        EXPECT_EQ(getPixel(destination.get(), x, y, 'r'), expected) << c.from << "->" << c.to;
        // The other bytes blend on their own: green towards 0, blue towards 255 - to.
        EXPECT_EQ(getPixel(destination.get(), x, y, 'g') <= c.from, true);
      }
    }
    // Checked before the finishing call, so the blend itself must have brought blue to its target.
    EXPECT_EQ(getPixel(destination.get(), 5, 5, 'b'), 255 - c.to);
    EXPECT_FALSE(stepTransition());
  }
}

// The rows listed sit on both sides of the band edges. For height 300 the upper band ends at row
// 7, and the lower one starts at row 293 and ends at row 300, one row past the region's last row,
// 299.
TEST_F(Transitions, LineBandsAtStepZeroRunPastTheRegionBottom) {
  struct Case {
    int height;
    std::vector<int> copiedRows, untouchedRows;
  };
  for (const Case& c : {Case{480, {0, 11, 469, 479}, {12, 468}}, Case{300, {0, 7, 293, 299, 300}, {8, 292, 301}}}) {
    clearBlack(destination.get());
    startTransition(source.get(), destination.get(), 2);
    setTransitionRegion(0, 0, 640, c.height);
    ASSERT_TRUE(stepTransition());
    for (int y : c.copiedRows) EXPECT_TRUE(copied(0, y) && copied(639, y)) << c.height << " row " << y;
    for (int y : c.untouchedRows) EXPECT_FALSE(copied(0, y) || copied(639, y)) << c.height << " row " << y;
    finishTransition();
  }
}

// Which positions one step copies: column classes and row parity come from the
// absolute coordinates, the step offsets count from the region's corner.
TEST_F(Transitions, StepsCopyTheirClassesFromAbsoluteCoordinates) {
  struct Case {
    int kind, step;
    Region region;
    std::vector<std::pair<int, int>> copiedAt, untouchedAt;
  };
  const Region full{0, 0, 640, 480};
  const Region inner{5, 3, 100, 100};
  // The inner corner (5, 3) separates the two origins. In micro, row 3 is odd, so it starts at 5 +
  // 10 = 15, while even row 4 starts at 5. In slant, column 5 starts at row 3 + 5 = 8, and column
  // 16 wraps to class 0 and starts at row 3.
  const Case cases[] = {
      // micro: even rows from L, odd rows from L + 10; reversed at the last step.
      {4, 0, full, {{0, 0}, {10, 0}, {630, 0}, {10, 1}, {20, 1}}, {{0, 1}, {1, 0}, {9, 0}, {11, 1}}},
      {4, 10, full, {{0, 1}, {10, 1}, {10, 0}, {20, 0}}, {{0, 0}, {1, 1}}},
      {4, 0, inner, {{15, 3}, {5, 4}, {15, 4}}, {{5, 3}, {0, 4}}},
      // sleet: column 0 rows 1, 17 ...; column 15 rows 0, 16 ...; column 16 as column 0.
      {6, 0, full, {{0, 1}, {0, 17}, {0, 465}, {15, 0}, {15, 16}, {16, 1}, {16, 17}, {1, 5}, {2, 10}},
       {{0, 0}, {0, 2}, {15, 1}, {16, 0}}},
      {6, 0, inner, {{15, 3}, {16, 4}, {5, 7}}, {{15, 4}, {16, 3}, {5, 3}}},
      // block: groups of 4 columns alternate between row c and row 16 - c.
      {3, 0, full, {{0, 0}, {0, 16}, {3, 0}, {8, 0}, {4, 16}, {7, 16}}, {{4, 0}, {0, 1}, {0, 15}, {4, 15}}},
      {3, 0, inner, {{8, 3}, {8, 19}, {5, 19}}, {{5, 3}, {5, 18}, {8, 4}}},
      {3, 5, full, {{0, 5}, {4, 11}}, {{0, 11}, {4, 5}}},
      // slant: the start row moves down one row per column and wraps at 16.
      {5, 0, full, {{0, 0}, {1, 1}, {15, 15}, {16, 0}, {16, 16}}, {{1, 0}, {16, 1}}},
      {5, 3, full, {{0, 3}, {13, 0}, {15, 2}}, {{0, 0}, {13, 16 + 15}}},
      {5, 0, inner, {{5, 8}, {16, 3}}, {{5, 3}}},
  };
  for (const Case& c : cases) {
    clearBlack(destination.get());
    startTransition(source.get(), destination.get(), c.kind);
    setTransitionRegion(c.region.x, c.region.y, c.region.w, c.region.h);
    for (int i = 0; i < c.step; ++i) stepTransition();
    // Wipes what the earlier steps copied, so only the step under test leaves pixels behind.
    clearBlack(destination.get());
    ASSERT_TRUE(stepTransition());
    for (auto [x, y] : c.copiedAt) EXPECT_TRUE(copied(x, y)) << c.kind << "/" << c.step << " at " << x << "," << y;
    for (auto [x, y] : c.untouchedAt)
      EXPECT_FALSE(copied(x, y)) << c.kind << "/" << c.step << " at " << x << "," << y;
    finishTransition();
  }
}

// Left and top are taken only inside the surface, otherwise they stay 0. A width or height of 0
// keeps the full extent and a negative one becomes 0.
TEST_F(Transitions, RegionTakesWidthAndHeightOnlyWhenTheyStopShortOfTheEdge) {
  struct Case {
    Region set;
    Region expected;
  };
  const Case cases[] = {
      {{0, 0, 640, 300}, {0, 0, 640, 300}},      // the presenter's upper fade
      {{100, 50, 540, 430}, {100, 50, 640, 480}},  // reaches the edges: width and height stay
      {{100, 50, 539, 429}, {100, 50, 539, 429}},
      {{-1, 0, 0, 0}, {0, 0, 640, 480}},
      {{640, 480, 10, 10}, {0, 0, 10, 10}},
      {{0, 0, -5, 300}, {0, 0, 0, 300}},
      {{10, 20, 0, -1}, {10, 20, 640, 0}},
  };
  for (const Case& c : cases) {
    // Each start restores the full 640 by 480 region, so an expected 640 or 480 means that the
    // setter left the field alone.
    startTransition(source.get(), destination.get(), 3);
    setTransitionRegion(c.set.x, c.set.y, c.set.w, c.set.h);
    const TransitionEngine& e = transitionEngine();
    EXPECT_EQ(e.left, c.expected.x);
    EXPECT_EQ(e.top, c.expected.y);
    EXPECT_EQ(e.regionWidth, c.expected.w) << c.set.x << "," << c.set.y << " " << c.set.w << "x" << c.set.h;
    EXPECT_EQ(e.regionHeight, c.expected.h) << c.set.x << "," << c.set.y << " " << c.set.w << "x" << c.set.h;
    finishTransition();
  }

  // An empty region still runs all its ticks and changes nothing.
  clearBlack(destination.get());
  startTransition(source.get(), destination.get(), 1);
  setTransitionRegion(0, 0, -5, 300);
  // Counts only the calls that return true; the finishing call ends the loop uncounted, which
  // leaves alpha's five.
  int ticks = 0;
  while (stepTransition()) ++ticks;
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(test::bufferOf(destination.get()), std::vector<uint8_t>(640 * 480 * 3, 0));

  // Idle: nothing changes, and each start begins with the full region.
  setTransitionRegion(1, 2, 3, 4);
  EXPECT_EQ(transitionEngine().left, 0);
  startTransition(source.get(), destination.get(), 2);
  EXPECT_EQ(transitionEngine().regionWidth, 640);
  EXPECT_EQ(transitionEngine().regionHeight, 480);
}

TEST_F(Transitions, OffFinishesOnTheFirstTickAndUnknownKindsRunAsOff) {
  for (int kind : {0, 7, -1, 1000}) {
    clearBlack(destination.get());
    window.calls.clear();
    startTransition(source.get(), destination.get(), kind);
    EXPECT_EQ(window.calls, std::vector<std::string>{"setTimer 1 1"}) << kind;
    EXPECT_EQ(rgbAt(destination.get(), 3, 3), (Rgb{0, 0, 0}));  // nothing before the tick
    EXPECT_FALSE(stepTransition());
    EXPECT_FALSE(transitionBusy());
    EXPECT_EQ(test::bufferOf(destination.get()), test::bufferOf(source.get()));
  }
}

// The new start must drop the old kind, counter, region and source, although two line steps have
// already drawn on the destination.
TEST_F(Transitions, AStartWhileRunningReplacesTheTransition) {
  OwnedSurface other(320, 200);
  test::fillPattern(other.get(), 9);
  startTransition(source.get(), destination.get(), 2);
  setTransitionRegion(0, 0, 640, 300);
  stepTransition();
  stepTransition();
  window.calls.clear();
  startTransition(other.get(), destination.get(), 4);
  const TransitionEngine& e = transitionEngine();
  EXPECT_EQ(e.kind, 4u);
  EXPECT_EQ(e.counter, 0);
  EXPECT_EQ(e.regionWidth, 320);  // the smaller surface bounds the region
  EXPECT_EQ(e.regionHeight, 200);
  EXPECT_EQ(e.source, other.get());
  // The timer is set again under the same id with the new interval, with no killTimer before it.
  EXPECT_EQ(window.calls, std::vector<std::string>{"setTimer 1 80"});
  while (stepTransition()) {
  }
  for (auto [x, y] : {std::pair{0, 0}, {319, 199}}) EXPECT_EQ(rgbAt(destination.get(), x, y), rgbAt(other.get(), x, y));
  // Column 320 is the first one past the smaller source, so it must not repeat that source's last
  // column.
  EXPECT_NE(rgbAt(destination.get(), 320, 199), rgbAt(other.get(), 319, 199));
}

}  // namespace
}  // namespace harlo
