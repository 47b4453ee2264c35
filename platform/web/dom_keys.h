#pragma once
// The browser's keys as the virtual-key codes the window procedure takes.
//
// A key is named by where it sits (KeyboardEvent.code: "KeyA", "Digit1",
// "ArrowUp"), not by what it types, as the Qt back-end names it by the key
// cap: Shift+1 is still 49 and a Japanese layout's letters are still A to Z.
// Keys with no code give 0.
#include <string_view>

namespace harlo {

int virtualKeyFromDomCode(std::string_view code);

// True when the key arrives as a "system key": any key while Alt is held,
// Alt itself, and F10.
bool isSystemDomKey(std::string_view code, bool altHeld);

}  // namespace harlo
