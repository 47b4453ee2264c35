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

// What enterFullScreen saves and marks. The style and the menu stand for what
// the host restores: the windowed frame (caption, system menu, minimize box)
// and the menu bar.
struct FullScreenState {
  uint32_t style;       // the window's style now
  int32_t menu;         // 1 while the window has its menu bar
  uint32_t savedstyle;  // the window's style before the last attempt to enter
  int32_t savedmenu;    // 1: the window had its menu bar before that attempt
  int32_t marks[3];     // a 640 x 480 mode was listed at 32, 24, 16 bits per pixel
};

constexpr uint32_t windowedStyle = 0x00CA0000;  // caption, system menu, minimize box
constexpr uint32_t fullScreenStyleMask = 0xFF33FFFF;  // without caption, system menu, sizing border
constexpr uint32_t thinBorderStyle = 0x00800000;
constexpr int maxDisplayModes = 512;  // display mode indexes looked at
// The warning shown when no depth of 16 bits or more can be had.
extern const char* const fullScreenErrorText;
extern const char* const fullScreenErrorCaption;

FullScreenState& fullScreenState();
// Windowed, with the menu bar, no modes marked.
void resetFullScreenState();

// 1 when the display was switched, 0 (with the warning shown and the window put
// back) otherwise.
int enterFullScreen();
void leaveFullScreen();

}  // namespace harlo
