#include <gtest/gtest.h>

#include <QtCore/QObject>
#include <QtTest/QTest>

#include <csignal>

#include "platform/qt/quit_signals.h"

namespace harlo {
namespace {

TEST(QuitSignals, EachSignalReachesTheGuiThreadAsACloseRequest) {
  int requests = 0;
  {
    QObject window;
    ASSERT_TRUE(closeOnQuitSignals(&window, [&requests] { ++requests; }));
    std::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, 1000));
  }
  // A new window installs afresh: its callback alone runs, and the count of
  // signals starts again (a second signal would otherwise end the process).
  QObject window;
  ASSERT_TRUE(closeOnQuitSignals(&window, [&requests] { requests += 10; }));
  std::raise(SIGINT);
  EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 11; }, 1000));
  QTest::qWait(20);
  EXPECT_EQ(requests, 11);
}

}  // namespace
}  // namespace harlo
