#include <gtest/gtest.h>

#include "platform/core/fake_window.h"

#include "platform/core/call_log.h"

namespace harlo {
namespace {

TEST(FakeWindow, FindsTimersInDueOrderAcrossTheClockWrap) {
  FakeWindow w;
  w.now = 0xFFFFFF00u;  // 256 ms before the clock wraps
  w.setTimer(3, 750);
  w.setTimer(1, 20);
  EXPECT_EQ(w.firstDueTimer(w.now + 19), 0);
  EXPECT_EQ(w.firstDueTimer(w.now + 20), 1);
  w.advance(20);
  w.rearm(1);
  EXPECT_EQ(w.timers[1].due, w.now + 20);
  w.killTimer(1);
  EXPECT_EQ(w.firstDueTimer(w.now + 729), 0);
  EXPECT_EQ(w.firstDueTimer(w.now + 730), 3);
}

TEST(FakeWindow, InstalledWindowAnswersTheClock) {
  FakeWindow w;
  w.now = 1234;
  setMainWindow(&w);
  EXPECT_EQ(millisecondClock(), 1234u);
  mainWindow()->setTitle("t");
  EXPECT_EQ(w.title, "t");
  setMainWindow(nullptr);
  EXPECT_NE(mainWindow(), &w);
}

// A replay of any length keeps the log in constant memory; the latest calls and
// the counters stay exact.
TEST(FakeWindow, KeepsTheLatestCallsAndCountsEveryOne) {
  FakeWindow w;
  for (int i = 0; i < 100000; ++i) {
    w.repaintNow();
    w.setTimer(1, static_cast<uint32_t>(i));
  }
  EXPECT_LE(w.calls.size(), 2 * kKeptCalls);
  EXPECT_GE(w.calls.size(), kKeptCalls);
  EXPECT_EQ(w.calls.back(), "setTimer 1 99999");
  EXPECT_EQ(w.calls[w.calls.size() - 2], "repaint");
  EXPECT_EQ(w.repaints, 100000);
}

}  // namespace
}  // namespace harlo
