#pragma once
// Qt's keys as the virtual-key codes the window procedure takes.
//
// The window procedure speaks the key vocabulary of the system it was written
// for: A to Z are 65 to 90, the digit row 48 to 57, the numeric pad 96 to 111,
// the function keys 112 to 135, punctuation the "OEM" codes from 186 up, and so
// on. A key is named by the key cap, not by the character it types: Shift+1 is
// still 49. The digit row is recognised by its X key code when Qt reports one
// (evdev positions, the same on every layout); without it the shifted symbols of
// the US layout stand for their digits. Keys with no code give 0.
#include <QtCore/qnamespace.h>

#include <cstdint>

namespace harlo {

// The virtual-key code of a key event, 0 when the key has none.
int virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t nativeScanCode = 0);

// True when a key event arrives as a "system key": any key while Alt is held,
// Alt itself, and F10.
bool isSystemKey(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace harlo
