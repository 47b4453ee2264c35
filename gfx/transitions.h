#pragma once
// The transition engine: one scene turns into another over ticks of timer 1 with
// one of seven effects (0 off, 1 alpha, 2 line, 3 block, 4 micro, 5 slant,
// 6 sleet). At most one transition runs at a time.
#include <cstdint>

namespace harlo {

struct Surface;

struct TransitionEngine {
  uint32_t kind;
  int32_t left;
  int32_t top;
  int32_t regionWidth;
  int32_t regionHeight;
  int32_t busy;
  int32_t counter;
  int32_t steps;
  Surface* destination;   // borrowed
  const Surface* source;  // borrowed
};

// The one instance.
TransitionEngine& transitionEngine();
// Back to idle (all fields 0) without touching timers; for start-up and tests.
void resetTransitionEngine();

void startTransition(const Surface* source, Surface* destination, int kind);
void setTransitionRegion(int x, int y, int w, int h);
// True when an effect step ran; false when the transition finished now or none
// runs.
bool stepTransition();
// Shows the new scene whole and ends the transition; false when none runs.
bool finishTransition();
bool transitionBusy();

}  // namespace harlo
