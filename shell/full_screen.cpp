/*
 * Switches to full screen through the window host in a fixed order: the window is changed first,
 * then the modes are listed, then the marked depths are tried from 32 down to 16 until the host
 * accepts one. If none is listed or accepted, refuse undoes the window change before it shows the
 * warning.
 */
#include "shell/full_screen.h"

#include "shell/window_host.h"

namespace harlo {

const char* const fullScreenErrorText = "この機種では640 x 480 ハイカラー以上の解像度に変更できません。";
const char* const fullScreenErrorCaption = "Error";

namespace {

constexpr int depths[3] = {32, 24, 16};

FullScreenState state{};

void markModes() {
  for (int32_t& mark : state.marks) mark = 0;
  WindowHost* host = windowHost();
  for (int index = 0; index < maxDisplayModes; ++index) {
    DisplayMode mode;
    // The first index the host turns down ends the list; later indexes are not asked for.
    if (!host->displayMode(index, mode)) break;
    if (mode.width != 640 || mode.height != 480) continue;
    for (int d = 0; d < 3; ++d)
      if (mode.bitsPerPixel == depths[d]) state.marks[d] = 1;
  }
}

bool refuse() {
  leaveFullScreen();
  windowHost()->showWarningBox(fullScreenErrorCaption, fullScreenErrorText);
  return false;
}

}  // namespace

FullScreenState& fullScreenState() { return state; }

void resetFullScreenState() { state = FullScreenState{}; }

bool enterFullScreen() {
  windowHost()->enterFullScreenWindow();

  markModes();
  if (!state.marks[0] && !state.marks[1] && !state.marks[2]) return refuse();
  for (int d = 0; d < 3; ++d) {
    if (state.marks[d] && windowHost()->changeDisplayMode(640, 480, depths[d])) return true;
  }
  return refuse();
}

void leaveFullScreen() {
  WindowHost* host = windowHost();
  host->restoreDisplayMode();
  host->leaveFullScreenWindow();
}

}  // namespace harlo
