#pragma once
// A window with a virtual clock, for tests and the headless runner.
//
// It records what the engine asked of the window (timers, title, repaints) and
// lets its owner move the clock and find the timers that fall due. Nothing fires
// by itself: the owner decides when a due timer is delivered, which is what lets
// the headless runner replay a game deterministically.
//
// The log of calls keeps only the latest ones (platform/core/call_log.h); the
// counters count every call.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/main_window.h"

namespace harlo {

class FakeWindow : public WindowServices {
 public:
  struct Timer {
    bool running = false;
    uint32_t interval = 0;
    uint32_t due = 0;  // clock reading at which it fires next
  };

  void setTimer(int timer, uint32_t intervalMs) override;
  void killTimer(int timer) override;
  void setTitle(const char* shiftJisTitle) override;
  void repaintNow() override;
  void invalidate() override;
  uint32_t clock() override { return now; }

  // Moves the clock forward without delivering anything.
  void advance(uint32_t ms) { now += ms; }
  // The running timer that falls due first at or before `limit` (ties go to the
  // lower number), or 0 when none does. Due times are compared relative to the
  // current clock, so the wrap at 2^32 does no harm.
  int firstDueTimer(uint32_t limit) const;
  // Marks a timer as delivered once: its next due time is one interval later.
  // Call it before the timer's handler runs, so that a handler that sets the
  // timer again (as the prompt timer does) has the last word.
  void rearm(int timer);

  Timer timers[lastWindowTimer + 1];  // index 1 to 3; 0 unused
  uint32_t now = 0;
  std::string title;  // Shift-JIS bytes of the last setTitle
  int repaints = 0;
  int invalidations = 0;
  // The latest calls, oldest first: "setTimer 1 20", "killTimer 1", "title ...",
  // "repaint", "invalidate".
  std::vector<std::string> calls;
  // When set, repaintNow() and invalidate() call it (the runner paints through it).
  void (*onRepaint)(void* context) = nullptr;
  void* repaintContext = nullptr;
};

}  // namespace harlo
