/*
 * Tests each scale against the available area and picks the largest that fits or the one to start
 * with.
 */
#include "shell/qt/view_sizes.h"

#include "platform/qt/picture_canvas.h"

namespace harlo {

bool viewScaleFits(int scale, const QRect& available, const WindowChrome& chrome) {
  if (scale == 1) return true;
  // With a title bar of 30 and a menu bar of 24, 2 x needs 1280 across and 30 + 24 + 960 = 1014
  // down.
  return pictureWidth * scale <= available.width() &&
         chrome.titleBar + chrome.menuBar + pictureHeight * scale <= available.height();
}

int largestFittingScale(const QRect& available, const WindowChrome& chrome) {
  int scale = largestViewScale;
  while (scale > 1 && !viewScaleFits(scale, available, chrome)) --scale;
  return scale;
}

int startingScale(int remembered, QSize screen, const QRect& available, const WindowChrome& chrome) {
  if (remembered >= 1 && remembered <= largestViewScale && viewScaleFits(remembered, available, chrome))
    return remembered;
  const bool large = screen.width() >= 2560 && screen.height() >= 1440;
  if (remembered == 0 && !large) return 1;
  return largestFittingScale(available, chrome);
}

}  // namespace harlo
