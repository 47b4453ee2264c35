#pragma once
// Which view sizes (the 表示 menu's 1 x, 2 x, 3 x) the screen has room for.
//
// A size fits when the window's content (the menu bar over the picture) fits
// the screen's available geometry in width, and the title bar above it fits in
// height: the content is then wholly visible with the title bar on the screen.
// Thin side and bottom borders of the window manager's frame may pass the edge
// (a 1280 x 960 picture on a 1280 x 1024 screen fits). Before the window is
// shown its frame is not known and a title bar of `assumedTitleBar` is counted.
// 1 x is always offered: it is the game's own size.
//
// The size to start at: the remembered one when it fits, otherwise the largest
// that fits; with none remembered, 1 x, except on a screen of 2560 x 1440 or
// more, where the largest that fits.
#include <QtCore/QRect>
#include <QtCore/QSize>

namespace harlo {

constexpr int largestViewScale = 3;
constexpr int assumedTitleBar = 30;

// What the window adds above the picture: its title bar (the frame's top) and
// the menu bar.
struct WindowChrome {
  int titleBar = 0;
  int menuBar = 0;
};

bool viewScaleFits(int scale, const QRect& available, const WindowChrome& chrome);
// The largest scale that fits, 1 when none does.
int largestFittingScale(const QRect& available, const WindowChrome& chrome);
// `remembered` is 0 when no size is remembered; `screen` the screen's full size.
int startingScale(int remembered, QSize screen, const QRect& available, const WindowChrome& chrome);

}  // namespace harlo
