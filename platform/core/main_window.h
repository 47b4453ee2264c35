#pragma once
// The main window as the engine sees it.
//
// The engine (script, scene, gfx, archive, sound, save) never talks to a window
// system. What it needs of "the main window" is this small interface: the three
// window timers, the title, repaints and the millisecond clock. One instance is
// installed at a time (the Qt window, the headless runner's virtual window, or a
// test's fake); before anything is installed a quiet stand-in answers, so callers
// never check for a missing window.
#include <cstdint>

namespace harlo {

// A window's client area that a surface can be copied to while it is painted.
// Pixels are in the surface layout: rows bottom-up, 3 bytes blue-green-red,
// `stride` pixels per buffer row.
class WindowCanvas {
 public:
  virtual ~WindowCanvas() = default;
  virtual void drawPixels(const uint8_t* pixels, int stride, int width, int height, int x, int y) = 0;
};

// The main window's three timers, by the numbers the window knows them by.
enum WindowTimer : int {
  transitionTimer = 1,  // steps a running transition (gfx/transitions.h)
  waitTimer = 2,        // ends a script wait (scene/scene_update.h)
  promptTimer = 3,      // flips the blinking decision-key prompt (shell/)
};
constexpr int firstWindowTimer = transitionTimer;
constexpr int lastWindowTimer = promptTimer;

class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // Timers 1 to 3. Setting a running timer replaces it; a timer fires every
  // interval until it is killed. Killing a timer that does not run does nothing.
  virtual void setTimer(int timer, uint32_t intervalMs) = 0;
  virtual void killTimer(int timer) = 0;
  // The title as Shift-JIS bytes, NUL-terminated.
  virtual void setTitle(const char* shiftJisTitle) = 0;
  // Marks the whole client area for painting and paints it before returning.
  virtual void repaintNow() = 0;
  // Marks the whole client area for painting; it is painted once the queue is empty.
  virtual void invalidate() = 0;
  // Milliseconds since some fixed start; wraps at 2^32.
  virtual uint32_t clock() = 0;
};

// Installs the window the engine talks to; nullptr puts the quiet stand-in back.
void setMainWindow(WindowServices* window);
// The installed window; never nullptr.
WindowServices* mainWindow();
// Shorthand for mainWindow()->clock().
uint32_t millisecondClock();

}  // namespace harlo
