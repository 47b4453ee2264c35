/*
 * Holds a single pending input event in one shared record: a posted key or pointer event
 * overwrites whatever was waiting, and takeEvent returns the code and empties the latch. The
 * pointer position is not cleared by a take, so eventX and eventY still answer afterwards.
 */
#include "shell/event_latch.h"

namespace harlo {
namespace {

EventLatch latch{};

// The event code of a virtual key, or 0 for a key that has none.
int keyEvent(int key) {
  switch (key) {
    case 13: return eventEnter;
    case 27: return eventEscape;
    case 32: return eventSpace;
    case 37: return eventLeft;
    case 38: return eventUp;
    case 39: return eventRight;
    case 40: return eventDown;
    default: break;
  }
  // Letter keys give the lower-case code: 65 ('A') becomes 97 ('a').
  if (key >= 65 && key <= 90) return key + 32;
  if ((key >= 33 && key <= 64) || (key >= 91 && key <= 126)) return key;
  return eventNone;
}

}  // namespace

EventLatch& eventLatch() { return latch; }

void resetEventLatch() { latch = EventLatch{}; }

void postKey(int key) {
  const int code = keyEvent(key);
  // A key without a code leaves the waiting event in place.
  if (code != eventNone) latch.code = code;
}

void postPointer(int code, int x, int y) {
  latch.code = code;
  latch.x = x;
  latch.y = y;
}

int takeEvent() {
  const int code = latch.code;
  latch.code = eventNone;
  return code;
}

int eventX() { return latch.x; }
int eventY() { return latch.y; }

}  // namespace harlo
