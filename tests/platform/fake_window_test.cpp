#include <gtest/gtest.h>

#include "platform/core/fake_window.h"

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

}  // namespace
}  // namespace harlo
