/*
 * Builds a short mode list from a screen's size and depth, and matches requests against it
 * exactly.
 */
#include "platform/qt/display_modes.h"

#include <QtGui/QScreen>

namespace harlo {
namespace {

// 30 and 32 give 32, 25 to 29 give 24, and 24 or less passes unchanged, so 16 stays 16.
int reportedDepth(int depth) {
  if (depth >= 30) return 32;
  if (depth > 24) return 24;
  return depth;
}

}  // namespace

std::vector<DisplayMode> displayModesOf(const QScreen* screen) {
  std::vector<DisplayMode> modes;
  if (!screen) return modes;
  const int depth = reportedDepth(screen->depth());
  modes.push_back({640, 480, depth});
  const QSize size = screen->size();
  // A 640 x 480 screen would otherwise be listed twice.
  if (size != QSize(640, 480)) modes.push_back({size.width(), size.height(), depth});
  return modes;
}

bool displayModeListed(const std::vector<DisplayMode>& modes, int width, int height, int bitsPerPixel) {
  for (const DisplayMode& mode : modes) {
    if (mode.width == width && mode.height == height && mode.bitsPerPixel == bitsPerPixel) return true;
  }
  return false;
}

}  // namespace harlo
