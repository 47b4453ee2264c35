/*
 * Checks how Qt key values become Windows virtual key codes, and which keys count as system keys.
 * Both functions take plain values, so no window or key event is needed. A table pairs each key,
 * its modifiers and its native key code with the expected result, and the first test walks through
 * it. The second puts single questions about Alt and F10, where the answer turns on which
 * modifiers are held together.
 */
#include <gtest/gtest.h>

#include "platform/qt/virtual_keys.h"

namespace harlo {
namespace {

// A scanCode of 0 leaves the Qt key and the modifiers alone to decide; a virtualKey of 0 expects
// that the key has no code.
struct KeyCase {
  const char* name;
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  uint32_t scanCode;
  int virtualKey;
};

constexpr auto none = Qt::NoModifier;
constexpr auto pad = Qt::KeypadModifier;

// One Qt key can need two answers: Key_9 is 48 + 9 = 57 on the digit row, but 96 + 9 = 105 with
// the keypad modifier. Shifted symbols go back to their key cap, so Key_Exclam gives 49 like a
// plain 1. Function keys count up from 112: F24 is 112 + 23 = 135, while F25 must give 0 and not
// 136.
const KeyCase keyCases[] = {
    // The keys the game reacts to.
    {"Space", Qt::Key_Space, none, 0, 32},
    {"Return", Qt::Key_Return, none, 0, 13},
    {"Enter on the pad", Qt::Key_Enter, pad, 0, 13},
    {"Escape", Qt::Key_Escape, none, 0, 27},
    {"Left", Qt::Key_Left, none, 0, 37},
    {"Up", Qt::Key_Up, none, 0, 38},
    {"Right", Qt::Key_Right, none, 0, 39},
    {"Down", Qt::Key_Down, none, 0, 40},
    {"Down on the pad, Num Lock off", Qt::Key_Down, pad, 0, 40},
    {"A", Qt::Key_A, none, 0, 65},
    {"Shift+Z", Qt::Key_Z, Qt::ShiftModifier, 0, 90},
    {"Ctrl+M", Qt::Key_M, Qt::ControlModifier, 0, 77},
    // Keys latched as their own code.
    {"0", Qt::Key_0, none, 0, 48},
    {"9", Qt::Key_9, none, 0, 57},
    {"Shift+1 (US)", Qt::Key_Exclam, Qt::ShiftModifier, 0, 49},
    {"Shift+0 (US)", Qt::Key_ParenRight, Qt::ShiftModifier, 0, 48},
    {"digit row by key code, AZERTY 1", Qt::Key_Ampersand, none, 10, 49},
    {"digit row by key code, 0", Qt::Key_Agrave, none, 19, 48},
    {"PageUp", Qt::Key_PageUp, none, 0, 33},
    {"PageDown", Qt::Key_PageDown, none, 0, 34},
    {"End", Qt::Key_End, none, 0, 35},
    {"Home", Qt::Key_Home, none, 0, 36},
    {"Home on the pad", Qt::Key_Home, pad, 0, 36},
    {"Insert", Qt::Key_Insert, none, 0, 45},
    {"Delete", Qt::Key_Delete, none, 0, 46},
    {"pad 0", Qt::Key_0, pad, 0, 96},
    {"pad 9", Qt::Key_9, pad, 0, 105},
    {"pad *", Qt::Key_Asterisk, pad, 0, 106},
    {"pad +", Qt::Key_Plus, pad, 0, 107},
    {"pad -", Qt::Key_Minus, pad, 0, 109},
    {"pad .", Qt::Key_Period, pad, 0, 110},
    {"pad /", Qt::Key_Slash, pad, 0, 111},
    {"pad 1 with its X key code", Qt::Key_1, pad, 87, 97},
    {"F1", Qt::Key_F1, none, 0, 112},
    {"F12", Qt::Key_F12, none, 0, 123},
    {"F24", Qt::Key_F24, none, 0, 135},
    {"Super", Qt::Key_Super_L, none, 0, 91},
    {"Menu", Qt::Key_Menu, none, 0, 93},
    // Keys that leave the latch alone: below 33 or above 126, or none.
    {"Tab", Qt::Key_Tab, none, 0, 9},
    {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, 0, 9},
    {"Backspace", Qt::Key_Backspace, none, 0, 8},
    {"Shift", Qt::Key_Shift, Qt::ShiftModifier, 0, 16},
    {"Control", Qt::Key_Control, Qt::ControlModifier, 0, 17},
    {"Alt", Qt::Key_Alt, Qt::AltModifier, 0, 18},
    {"Caps Lock", Qt::Key_CapsLock, none, 0, 20},
    {"Num Lock", Qt::Key_NumLock, none, 0, 144},
    {"semicolon", Qt::Key_Semicolon, none, 0, 186},
    {"minus", Qt::Key_Minus, none, 0, 189},
    {"Shift+minus", Qt::Key_Underscore, Qt::ShiftModifier, 0, 189},
    {"slash", Qt::Key_Slash, none, 0, 191},
    {"quote", Qt::Key_Apostrophe, none, 0, 222},
    {"Shift+quote", Qt::Key_QuoteDbl, Qt::ShiftModifier, 0, 222},
    {"F25 has no code", Qt::Key_F25, none, 0, 0},
    {"unknown", Qt::Key_unknown, none, 0, 0},
    {"a letter of another script", Qt::Key_Adiaeresis, none, 0, 0},
};

// A mismatch does not end the loop, so one run reports each wrong row by its name.
TEST(VirtualKeys, MapsEveryKeyCapToItsCode) {
  for (const KeyCase& c : keyCases) {
    EXPECT_EQ(virtualKeyFromQt(c.qtKey, c.modifiers, c.scanCode), c.virtualKey) << c.name;
  }
}

TEST(VirtualKeys, AltAndF10AreSystemKeys) {
  EXPECT_TRUE(isSystemKey(Qt::Key_Alt, Qt::NoModifier));  // the release of Alt carries no modifier
  EXPECT_TRUE(isSystemKey(Qt::Key_Alt, Qt::AltModifier));
  EXPECT_TRUE(isSystemKey(Qt::Key_Return, Qt::AltModifier));
  EXPECT_TRUE(isSystemKey(Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier));
  EXPECT_TRUE(isSystemKey(Qt::Key_F10, Qt::NoModifier));
  EXPECT_FALSE(isSystemKey(Qt::Key_Return, Qt::NoModifier));
  // Control together with Alt takes Return out of the system keys, whereas Shift with Alt leaves A
  // among them. Windows reports AltGr as this same pair.
  EXPECT_FALSE(isSystemKey(Qt::Key_Return, Qt::AltModifier | Qt::ControlModifier));
  EXPECT_FALSE(isSystemKey(Qt::Key_F9, Qt::NoModifier));
}

}  // namespace
}  // namespace harlo
