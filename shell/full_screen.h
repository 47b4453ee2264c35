#pragma once
// Full-screen mode: the window loses its caption and menu bar and the display
// is asked for 640 x 480 at 32, 24 or 16 bits per pixel, the first depth it
// lists and accepts; leaving gives the display and the window back.
//
// All of it goes through the window host (shell/window_host.h): the host
// lists the display modes and answers the change of mode (the Qt host never
// really switches the display; it covers the screen with the picture scaled).
// The window procedure keeps the `fullscreen` flag itself.
#include <cstdint>

namespace harlo {

// What the last attempt to enter found. The window's frame and menu bar are the
// host's to take away and give back (enterFullScreenWindow, leaveFullScreenWindow).
struct FullScreenState {
  int32_t marks[3];  // a 640 x 480 mode was listed at 32, 24, 16 bits per pixel
};

constexpr int maxDisplayModes = 512;  // display mode indexes looked at
// The warning shown when no depth of 16 bits or more can be had.
extern const char* const fullScreenErrorText;
extern const char* const fullScreenErrorCaption;

FullScreenState& fullScreenState();
// No modes marked.
void resetFullScreenState();

// True when the display was switched; false, with the warning shown and the
// window put back, otherwise.
bool enterFullScreen();
void leaveFullScreen();

}  // namespace harlo
