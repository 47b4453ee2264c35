#include "scene/blink.h"

#include <cstdint>
#include <utility>

#include "gfx/surface.h"
#include "platform/core/main_window.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"

namespace harlo {
namespace {

constexpr uint32_t winkMilliseconds = 100;

BlinkClock left{};
BlinkClock right{};

constexpr uint32_t nextState(uint32_t s) { return s * 22695477u + 1u; }
// s = 1 followed by one discarded draw.
constexpr uint32_t seededState = nextState(1);
uint32_t randomState = seededState;

// A side takes part only while its character is shown: the step skips a side
// that is not, so such a side would otherwise stay due and make every idle pass
// run an update for nothing.
bool sideDue(const BlinkClock& clock, int shown) { return shown == 1 && clock.phase != 0 && blinkPhaseOver(clock); }

void stepSide(BlinkClock& clock, int x, int shown) {
  if (shown != 1) return;
  PresenterResources& r = presenterResources();
  if (clock.phase == 1 && blinkPhaseOver(clock)) {
    blitKeyed(r.screen, r.winklayer, x, 0, x, 0, halfWidth, upperHeight);
    clock.interval = winkMilliseconds;
    clock.since = millisecondClock();
    clock.phase = 2;
  } else if (clock.phase == 2 && blinkPhaseOver(clock)) {
    blitKeyed(r.screen, r.charlayer, x, 0, x, 0, halfWidth, upperHeight);
    clock.interval = freshBlinkInterval();
    clock.since = millisecondClock();
    clock.phase = 1;
  }
}

}  // namespace

BlinkClock& blinkl() { return left; }
BlinkClock& blinkr() { return right; }

void resetBlinkClocks() {
  left.phase = 0;
  right.phase = 0;
}

int blinkRandom() {
  randomState = nextState(randomState);
  return static_cast<int>((randomState >> 16) & 0x7FFF);
}

void seedBlinkRandom() { randomState = seededState; }

uint32_t freshBlinkInterval() {
  // r x 3000 stays below 2^27 and is a multiple of 8, so every step is exact in
  // floating point and the truncation gives the same interval everywhere.
  const int32_t scaled = blinkRandom() * 3000;
  return static_cast<uint32_t>(static_cast<double>(scaled) * 0.000030517578125 + 1000.0);
}

void startBlink(BlinkClock& clock) {
  clock.phase = 1;
  clock.since = millisecondClock();
  clock.interval = freshBlinkInterval();
}

bool blinkPhaseOver(const BlinkClock& clock) {
  // Elapsed time rather than since + interval, so that the wrap of the clock
  // neither ends a phase early nor holds it for 49 days.
  return millisecondClock() - clock.since > clock.interval;
}

bool blinkDue() {
  if (getSlot(slotMask) != 0) return false;
  const PresenterState& p = presenterState();
  return sideDue(left, p.charlshown) || sideDue(right, p.charrshown);
}

int millisecondsUntilBlink() {
  if (getSlot(slotMask) != 0) return -1;
  const PresenterState& p = presenterState();
  const uint32_t now = millisecondClock();
  int64_t best = -1;
  for (const auto& [clock, shown] : {std::pair{&left, p.charlshown}, std::pair{&right, p.charrshown}}) {
    if (shown != 1 || clock->phase == 0) continue;
    const uint32_t elapsed = now - clock->since;
    const int64_t wait = elapsed > clock->interval ? 0 : int64_t{clock->interval} - elapsed + 1;
    if (best < 0 || wait < best) best = wait;
  }
  return best > INT32_MAX ? INT32_MAX : static_cast<int>(best);
}

void drawClosedEyes(Surface* target) {
  const PresenterState& p = presenterState();
  const Surface* winks = presenterResources().winklayer;
  if (p.charrshown == 1 && right.phase == 2) blitKeyed(target, winks, halfWidth, 0, halfWidth, 0, halfWidth, upperHeight);
  if (p.charlshown == 1 && left.phase == 2) blitKeyed(target, winks, 0, 0, 0, 0, halfWidth, upperHeight);
}

void blinkStep() {
  const PresenterState& p = presenterState();
  stepSide(right, halfWidth, p.charrshown);
  stepSide(left, 0, p.charlshown);
}

}  // namespace harlo
