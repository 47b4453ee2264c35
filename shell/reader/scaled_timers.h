#pragma once
// The window services the engine talks to while the reading layer runs: the
// host's own (the Qt window's or the headless runner's virtual window), with
// timers 1 (a transition's steps) and 2 (the script's wait) run `speed` times
// faster while the reader skips. The host's timers still do the firing, in the
// order their shortened times give, so every step of a transition and every
// end of a wait happens as it would have, only sooner, and every scene is
// composed as in a patient reading. Timer 3 (the prompt's blink), the title,
// painting and the clock pass through unchanged.
//
// A change of speed takes effect at once on running timers: a wait keeps what
// is left of it, measured in the engine's time; a transition's timer starts a
// new period at the new interval.
#include <cstdint>

#include "platform/core/main_window.h"

namespace harlo {

constexpr uint32_t normalSpeed = 1;
constexpr uint32_t skipSpeed = 8;

class ScaledTimers final : public WindowServices {
 public:
  // The host's services; nullptr detaches. Forgets every timer and goes back to
  // normal speed.
  void attach(WindowServices* host);
  WindowServices* host() const { return host_; }
  void setSpeed(uint32_t speed);
  uint32_t speed() const { return speed_; }

  void setTimer(int timer, uint32_t intervalMs) override;
  void killTimer(int timer) override;
  void setTitle(const char* shiftJisTitle) override;
  void repaintNow() override;
  void invalidate() override;
  uint32_t clock() override;

 private:
  struct Timer {
    bool running = false;
    uint32_t interval = 0;      // the engine's
    uint32_t setAt = 0;         // clock reading when the host's timer was last set
    uint32_t hostInterval = 0;  // what the host was given then
  };
  uint32_t hostIntervalOf(int timer, uint32_t interval) const;
  WindowServices* host_ = nullptr;
  uint32_t speed_ = normalSpeed;
  Timer timers_[4];
};

// The one instance.
ScaledTimers& scaledTimers();

}  // namespace harlo
