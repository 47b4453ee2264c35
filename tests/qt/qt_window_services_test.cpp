#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <vector>

#include "platform/qt/qt_window_services.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

class CountingWidget final : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

struct Fired {
  int timer;
  qint64 at;
};

TEST(QtWindowServices, TimersFireRepeatedlyUntilKilledAndAReplacedIntervalWins) {
  CountingWidget widget;
  std::vector<Fired> fired;
  QElapsedTimer elapsed;
  QtWindowServices services(&widget, [&](int timer) { fired.push_back({timer, elapsed.elapsed()}); });
  elapsed.start();
  services.setTimer(1, 500);
  services.setTimer(1, 20);  // replaces the 500 ms timer
  services.setTimer(2, 0);   // below the shortest interval: 10 ms
  services.setTimer(4, 10);  // no such timer
  EXPECT_EQ(services.timerInterval(2), 10);
  const auto count = [&](int timer) {
    int n = 0;
    for (const Fired& f : fired) n += f.timer == timer;
    return n;
  };
  // Waits for the counts rather than for a fixed time: a loaded machine (or a
  // sanitizer build) delays timers, which must not fail the test.
  QElapsedTimer deadline;
  deadline.start();
  while ((count(1) < 3 || count(2) < 6) && deadline.elapsed() < 10000) QTest::qWait(5);
  services.killTimer(1);
  services.killTimer(2);
  services.killTimer(3);  // not running: nothing happens
  const size_t firedBeforeKill = fired.size();
  QTest::qWait(60);
  EXPECT_EQ(fired.size(), firedBeforeKill) << "a killed timer stays quiet";

  for (const Fired& f : fired) ASSERT_TRUE(f.timer == 1 || f.timer == 2) << f.timer;
  EXPECT_GE(count(1), 3);
  EXPECT_GE(count(2), 6);
  // The 500 ms timer, had it stayed, could not have fired twice before 1 s.
  int ones = 0;
  for (const Fired& f : fired) {
    if (f.timer == 1 && ++ones == 2) {
      EXPECT_LT(f.at, 1000);
    }
  }
  EXPECT_FALSE(services.timerRunning(1));
}

TEST(QtWindowServices, RepaintNowPaintsBeforeItReturnsAndInvalidateLater) {
  CountingWidget widget;
  widget.resize(64, 48);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QtWindowServices services(&widget, nullptr);
  QTest::qWait(20);
  const int before = widget.paints;

  services.repaintNow();
  EXPECT_EQ(widget.paints, before + 1);
  EXPECT_FALSE(services.repaintingNow());

  services.invalidate();
  EXPECT_EQ(widget.paints, before + 1) << "invalidate paints once the queue is empty";
  QTRY_COMPARE(widget.paints, before + 2);
}

TEST(QtWindowServices, SetsTheDecodedTitleAndCountsTheClockInMilliseconds) {
  QWidget window;
  auto* picture = new QWidget(&window);
  QtWindowServices services(picture, nullptr);
  services.setTitle(test::shiftJis("はじまり  - Harlo ADV").c_str());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("はじまり  - Harlo ADV"));

  const uint32_t start = services.clock();
  QTest::qWait(50);
  const uint32_t passed = services.clock() - start;
  EXPECT_GE(passed, 45u);
  EXPECT_LE(passed, 500u);
}

}  // namespace
}  // namespace harlo
