#pragma once
// The characters' blinking: each side has a clock that shows its wink picture
// (the same character with closed eyes, in winklayer) for 100 ms every 1 to 4
// seconds, drawn straight into screen as a keyed 320 x 300 copy, and then draws
// the character over it again.
//
// The intervals come from the program's own 15-bit generator, seeded once when
// the program starts, so the sequence is the same in every run. Times are
// readings of the main window's millisecond clock, compared modulo 2^32.
#include <cstdint>

namespace harlo {

struct Surface;

struct BlinkClock {
  int32_t phase;      // 0 not blinking, 1 eyes open, 2 eyes closed
  uint32_t since;     // clock reading when the phase began
  uint32_t interval;  // length of the phase in milliseconds
};

// The left (x 0) and right (x 320) clocks.
BlinkClock& blinkl();
BlinkClock& blinkr();
// Both clocks to phase 0 (the driver's start).
void resetBlinkClocks();

// The generator: s = s x 22695477 + 1, yielding bits 16 to 30 of the new s.
int blinkRandom();
// The program-start seed: s = 1, then one draw discarded. Also for tests.
void seedBlinkRandom();
// 1000 + r x 3000 / 32768 milliseconds, 1000 to 3999.
uint32_t freshBlinkInterval();

// Phase 1 from now with a fresh interval.
void startBlink(BlinkClock& clock);
// Whether the phase has run out: more than `interval` ms since `since`.
bool blinkPhaseOver(const BlinkClock& clock);

// Whether a shown side's phase has run out and no mask is on.
bool blinkDue();
// Milliseconds until blinkDue becomes true (0 when it is already), or -1 when
// no clock can fall due before the scene changes.
int millisecondsUntilBlink();
// Draws what the due phases ask for into screen: the right side, then the left.
void blinkStep();
// Draws, into `target`, the closed eyes of each shown side whose phase is 2,
// as screen shows them now; changes no clock.
void drawClosedEyes(Surface* target);

}  // namespace harlo
