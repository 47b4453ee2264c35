// The view sizes a screen has room for, and the size a window starts at.
#include <gtest/gtest.h>

#include "shell/qt/view_sizes.h"

namespace harlo {
namespace {

// A title bar of 22 and a menu bar of 24 pixels, a panel of 30 at the top
// where the case says so.
constexpr WindowChrome chrome{22, 24};

TEST(ViewSizes, ThePictureAndMenuFitTheWidthAndTheTitleBarFitsTooInHeight) {
  struct Case {
    QRect available;
    int largest;
  };
  const Case cases[] = {
      {QRect(0, 0, 640, 480), 1},       // 1x is always offered
      {QRect(0, 0, 1280, 720), 1},
      {QRect(0, 0, 1280, 1024), 2},     // 960 + 24 + 22 = 1006
      {QRect(0, 30, 1280, 994), 1},     // the same with a panel: 1006 > 994
      {QRect(0, 0, 1279, 1024), 1},     // a pixel too narrow for 1280
      {QRect(0, 0, 1920, 1080), 2},
      {QRect(0, 0, 2560, 1440), 2},     // 1440 + 46 > 1440
      {QRect(0, 0, 1920, 1486), 3},     // exactly room for 3x
      {QRect(0, 0, 1920, 1485), 2},
      {QRect(3840, 0, 3840, 2160), 3},  // a second screen's origin plays no part
  };
  for (const Case& c : cases) {
    EXPECT_EQ(largestFittingScale(c.available, chrome), c.largest)
        << c.available.width() << "x" << c.available.height();
    for (int scale = 1; scale <= largestViewScale; ++scale)
      EXPECT_EQ(viewScaleFits(scale, c.available, chrome), scale <= c.largest) << scale;
  }
}

TEST(ViewSizes, StartAtTheRememberedSizeOrTheLargestThatFitsOnALargeScreen) {
  struct Case {
    int remembered;
    QSize screen;
    int starts;
  };
  const Case cases[] = {
      {0, {1920, 1080}, 1},   // below 2560 x 1440 nothing remembered means 1x
      {0, {2560, 1440}, 2},
      {0, {3840, 2160}, 3},
      {0, {2560, 1080}, 1},   // wide but not tall enough to count as large
      {3, {3840, 2160}, 3},
      {1, {3840, 2160}, 1},   // a remembered 1x stays 1x
      {3, {1280, 1024}, 2},   // a remembered size that does not fit gives way
      {2, {1280, 720}, 1},
  };
  for (const Case& c : cases) {
    const QRect available(QPoint(0, 0), c.screen);
    EXPECT_EQ(startingScale(c.remembered, c.screen, available, chrome), c.starts)
        << c.remembered << " on " << c.screen.width() << "x" << c.screen.height();
  }
}

}  // namespace
}  // namespace harlo
