#pragma once
// The virtual-key codes of the window system the game was written for, as far as
// the engine reads them by name. Every event source speaks them: the Qt back-end
// (platform/qt/virtual_keys.h) maps Qt's keys onto the whole table, the headless
// runner's replay names them, the input latch turns them into event codes and
// the window procedure watches Enter and Alt. Letters are their capitals' ASCII
// codes and the function keys run on from F1.
namespace harlo {

enum VirtualKey : int {
  vkBack = 8,  // Backspace
  vkReturn = 13,
  vkControl = 17,
  vkMenu = 18,  // Alt
  vkEscape = 27,
  vkSpace = 32,
  vkPageUp = 33,
  vkPageDown = 34,
  vkLeft = 37,
  vkUp = 38,
  vkRight = 39,
  vkDown = 40,
  vk0 = 48,  // the digit row
  vkA = 65,
  vkZ = 90,
  vkNumpad0 = 96,
  vkF1 = 112,
};

}  // namespace harlo
