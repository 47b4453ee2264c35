/*
 * Sits between the engine and the host's window services, passing calls on and shortening the
 * intervals of two timers by the current speed. setTimer records what the engine asked for, what
 * the host was given and when; setSpeed uses that record to set the running timers again. With no
 * host attached, calls do nothing and the clock reads 0.
 */
#include "shell/reader/scaled_timers.h"

#include <algorithm>

namespace harlo {
namespace {

ScaledTimers instance;

bool scaled(int timer) { return timer == transitionTimer || timer == waitTimer; }

}  // namespace

ScaledTimers& scaledTimers() { return instance; }

void ScaledTimers::attach(WindowServices* host) {
  host_ = host;
  speed_ = normalSpeed;
  for (Timer& t : timers_) t = Timer{};
}

uint32_t ScaledTimers::hostIntervalOf(int timer, uint32_t interval) const {
  // At least 1 ms: 5 / 8 would otherwise give 0.
  return scaled(timer) ? std::max<uint32_t>(1, interval / speed_) : interval;
}

void ScaledTimers::setSpeed(uint32_t speed) {
  speed = std::max<uint32_t>(speed, 1);
  // With no change, a running timer is not set again, which would restart its period.
  if (speed == speed_ || !host_) {
    speed_ = speed;
    return;
  }
  const uint32_t old = speed_;
  speed_ = speed;
  const uint32_t now = host_->clock();
  for (int timer : {transitionTimer, waitTimer}) {
    Timer& t = timers_[timer];
    if (!t.running) continue;
    uint32_t next = hostIntervalOf(timer, t.interval);
    if (timer == waitTimer) {
      // The wait fires once (the window stops it then): what is left of it,
      // in the engine's milliseconds, at the new speed.
      const uint32_t elapsed = now - t.setAt;
      // A wait of 8000 ms switched from speed 1 to 8 after 2000 ms has 6000 left, so the host gets
      // 750. Back at speed 1 after 250 of those, 500 * 8 gives 4000. A wait already due gets 1 ms.
      const uint64_t left = t.hostInterval > elapsed ? uint64_t{t.hostInterval - elapsed} * old : 0;
      next = static_cast<uint32_t>(std::clamp<uint64_t>(left / speed_, 1, UINT32_MAX));
    }
    t.setAt = now;
    t.hostInterval = next;
    host_->setTimer(timer, next);
  }
}

void ScaledTimers::setTimer(int timer, uint32_t intervalMs) {
  if (!host_) return;
  if (timer >= firstWindowTimer && timer <= lastWindowTimer) {
    Timer& t = timers_[timer];
    t.running = true;
    t.interval = intervalMs;
    t.setAt = host_->clock();
    t.hostInterval = hostIntervalOf(timer, intervalMs);
    host_->setTimer(timer, t.hostInterval);
    return;
  }
  host_->setTimer(timer, intervalMs);
}

void ScaledTimers::killTimer(int timer) {
  // Cleared so that a later setSpeed does not start the stopped timer again.
  if (timer >= firstWindowTimer && timer <= lastWindowTimer) timers_[timer].running = false;
  if (host_) host_->killTimer(timer);
}

void ScaledTimers::setTitle(const char* shiftJisTitle) {
  if (host_) host_->setTitle(shiftJisTitle);
}

void ScaledTimers::repaintNow() {
  if (host_) host_->repaintNow();
}

void ScaledTimers::invalidate() {
  if (host_) host_->invalidate();
}

uint32_t ScaledTimers::clock() { return host_ ? host_->clock() : 0; }

}  // namespace harlo
