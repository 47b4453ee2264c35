#pragma once
// The input latch: one pending event code with the position of the last pointer
// event. No queue: an event that arrives before the last one was taken replaces
// it. The window procedure writes it; the game driver's tick takes the code and
// the text box reads the position.
//
// Codes: 0 none, 1 Space, 2 Enter, 3 Up, 4 Down, 5 Right, 6 Left, 7 Escape,
// 8 left click, 16 pointer move, the letters A to Z as 97 to 122, other keys of
// virtual-key code 33 to 64 and 91 to 126 as themselves. 97 is also what the
// window latches when a transition ends.
//
// Plain code below both its writer and its reader (harlo_input): the window
// procedure in shell/ posts, the scene presenter takes, and neither includes the
// other's side. It needs of the platform only the virtual-key codes.
#include <cstdint>

namespace harlo {

constexpr int eventNone = 0;
constexpr int eventSpace = 1;
constexpr int eventEnter = 2;
constexpr int eventUp = 3;
constexpr int eventDown = 4;
constexpr int eventRight = 5;
constexpr int eventLeft = 6;
constexpr int eventEscape = 7;
constexpr int eventClick = 8;
constexpr int eventPointerMove = 16;
constexpr int eventTransitionEnd = 97;  // also the letter A

struct EventLatch {
  int32_t code;
  int32_t x;
  int32_t y;
};

// The one instance.
EventLatch& eventLatch();
// Start values: no event, position (0, 0).
void resetEventLatch();

// Latches the event of virtual key `key`; keys without an event code leave the
// latch as it is, a pending code included.
void postKey(int key);
// Latches code 8 or 16 with the pointer position.
void postPointer(int code, int x, int y);
// The pending code, and the latch empty again. The position stays.
int takeEvent();
int eventX();
int eventY();

}  // namespace harlo
