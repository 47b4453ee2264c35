#pragma once
// The display modes the full-screen mode search is shown.
//
// The display is never switched. Full screen shows the 640 x 480 picture scaled
// on the screen as it is, so the screen can "show" 640 x 480 at its own depth:
// the list holds that mode first and then the screen's own size at its depth.
// A deep-colour screen counts as 32 bits (30 bits and up) or 24; a screen below
// 16 bits reports its depth as it is, which the mode search refuses.
#include <vector>

#include "platform/core/display_mode.h"

class QScreen;

namespace harlo {

std::vector<DisplayMode> displayModesOf(const QScreen* screen);
// True when `modes` holds the mode asked for.
bool displayModeListed(const std::vector<DisplayMode>& modes, int width, int height, int bitsPerPixel);

}  // namespace harlo
