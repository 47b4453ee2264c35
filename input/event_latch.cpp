#include "input/event_latch.h"

#include "platform/core/virtual_keys.h"

namespace harlo {
namespace {

EventLatch latch{};

// The event code of a virtual key, or 0 for a key that has none.
int keyEvent(int key) {
  switch (key) {
    case vkReturn: return eventEnter;
    case vkEscape: return eventEscape;
    case vkSpace: return eventSpace;
    case vkLeft: return eventLeft;
    case vkUp: return eventUp;
    case vkRight: return eventRight;
    case vkDown: return eventDown;
    default: break;
  }
  // Letters latch as their lower-case ASCII codes.
  if (key >= vkA && key <= vkZ) return key - vkA + 'a';
  if ((key >= 33 && key <= 64) || (key >= 91 && key <= 126)) return key;
  return eventNone;
}

}  // namespace

EventLatch& eventLatch() { return latch; }

void resetEventLatch() { latch = EventLatch{}; }

void postKey(int key) {
  const int code = keyEvent(key);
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
