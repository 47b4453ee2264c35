/*
 * Simulates window timers as due times on a clock the owner moves: setTimer counts from the
 * current reading, firstDueTimer picks the next without changing anything, and rearm moves it on.
 */
#include "platform/core/fake_window.h"

#include "platform/core/call_log.h"

namespace harlo {

void FakeWindow::setTimer(int timer, uint32_t intervalMs) {
  logCall(calls, "setTimer " + std::to_string(timer) + " " + std::to_string(intervalMs));
  if (timer < firstWindowTimer || timer > lastWindowTimer) return;
  timers[timer] = Timer{true, intervalMs, now + intervalMs};
}

void FakeWindow::killTimer(int timer) {
  logCall(calls, "killTimer " + std::to_string(timer));
  if (timer < firstWindowTimer || timer > lastWindowTimer) return;
  timers[timer].running = false;
}

void FakeWindow::setTitle(const char* shiftJisTitle) {
  title = shiftJisTitle ? shiftJisTitle : "";
  logCall(calls, "title " + title);
}

void FakeWindow::repaintNow() {
  ++repaints;
  logCall(calls, "repaint");
  if (onRepaint) onRepaint(repaintContext);
}

void FakeWindow::invalidate() {
  ++invalidations;
  logCall(calls, "invalidate");
}

int FakeWindow::firstDueTimer(uint32_t limit) const {
  int best = 0;
  uint32_t bestOffset = 0;
  // `limit` must not lie behind the clock, or the horizon wraps to a huge value. With now at
  // 0xFFFFFFF0 and limit at 0x10 it is 32.
  const uint32_t horizon = limit - now;
  for (int t = firstWindowTimer; t <= lastWindowTimer; ++t) {
    if (!timers[t].running) continue;
    // Offsets from now; a timer already overdue counts as due now.
    const uint32_t offset = static_cast<int32_t>(timers[t].due - now) < 0 ? 0 : timers[t].due - now;
    if (offset > horizon) continue;
    if (best == 0 || offset < bestOffset) {
      best = t;
      bestOffset = offset;
    }
  }
  return best;
}

// Steps from the old due time, not the clock, so late delivery causes no drift: due 100 with
// interval 20, delivered at 130, becomes 120 and is overdue again.
void FakeWindow::rearm(int timer) {
  if (timer < 1 || timer > 3 || !timers[timer].running) return;
  // A window timer of interval 0 would fire without end; treat it as 1 ms.
  timers[timer].due += timers[timer].interval ? timers[timer].interval : 1;
}

}  // namespace harlo
