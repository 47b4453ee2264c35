/*
 * Translates a Qt key event into one virtual-key code by trying sources from the most specific to
 * the most general. virtualKeyFromQt takes keypad keys from their own table first, or main-block
 * digits from the X key code, then maps letters, digits and function keys by arithmetic, and
 * leaves the rest to keyCodes. A keypad key without a code of its own falls through to the same
 * later steps. isSystemKey is independent of this and looks only at the key and its modifiers.
 */
#include "platform/qt/virtual_keys.h"

#include <iterator>

#include "platform/core/virtual_keys.h"

namespace harlo {
namespace {

struct KeyCode {
  int qtKey;
  int virtualKey;
};

// Keys of the main block and the editing, navigation and system keys.
constexpr KeyCode keyCodes[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, vkReturn},
    {Qt::Key_Enter, vkReturn},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, vkMenu},
    {Qt::Key_AltGr, vkMenu},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Hiragana_Katakana, 21},
    {Qt::Key_Hiragana, 21},
    {Qt::Key_Katakana, 21},
    {Qt::Key_Kanji, 25},
    {Qt::Key_Escape, vkEscape},
    {Qt::Key_Henkan, 28},
    {Qt::Key_Muhenkan, 29},
    {Qt::Key_Space, vkSpace},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, vkLeft},
    {Qt::Key_Up, vkUp},
    {Qt::Key_Right, vkRight},
    {Qt::Key_Down, vkDown},
    {Qt::Key_Select, 41},
    {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},
    {Qt::Key_SysReq, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},
    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},
    {Qt::Key_Sleep, 95},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Back, 166},
    {Qt::Key_Forward, 167},
    {Qt::Key_Refresh, 168},
    {Qt::Key_Stop, 169},
    {Qt::Key_Search, 170},
    {Qt::Key_Favorites, 171},
    {Qt::Key_HomePage, 172},
    {Qt::Key_VolumeMute, 173},
    {Qt::Key_VolumeDown, 174},
    {Qt::Key_VolumeUp, 175},
    {Qt::Key_MediaNext, 176},
    {Qt::Key_MediaPrevious, 177},
    {Qt::Key_MediaStop, 178},
    {Qt::Key_MediaPlay, 179},
    {Qt::Key_MediaTogglePlayPause, 179},
    {Qt::Key_LaunchMail, 180},
    {Qt::Key_LaunchMedia, 181},
    {Qt::Key_Launch0, 182},
    {Qt::Key_Launch1, 183},
    // Punctuation: one code per key cap, shifted or not.
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_yen, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Eisu_toggle, 240},
    {Qt::Key_Zenkaku_Hankaku, 243},
    {Qt::Key_Zenkaku, 243},
    {Qt::Key_Hankaku, 244},
    // The shifted digits of the US layout, for events without a key code.
    {Qt::Key_ParenRight, 48},
    {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},
};

// The numeric pad's own codes; its other keys (Home, arrows and so on with Num
// Lock off) are the keys of the main block.
constexpr KeyCode keypadCodes[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Comma, 108}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Slash, 111}, {Qt::Key_Enter, vkReturn},  {Qt::Key_Return, vkReturn},
    {Qt::Key_Equal, 146},
};

// X key codes 10 to 19: the digit row 1, 2, ..., 9, 0 of every layout.
constexpr uint32_t firstDigitRowScanCode = 10;
constexpr uint32_t lastDigitRowScanCode = 19;

// A linear search of [begin, end); 0 means not found, so no entry may have 0 as its code.
int lookUp(const KeyCode* begin, const KeyCode* end, int qtKey) {
  for (const KeyCode* k = begin; k != end; ++k) {
    if (k->qtKey == qtKey) return k->virtualKey;
  }
  return 0;
}

}  // namespace

// The order matters: Asterisk is 106 with the keypad modifier but 56 from keyCodes, and a
// digit-row key must be settled by position before its symbol is looked up.
int virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t nativeScanCode) {
  if (modifiers & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vkNumpad0 + (qtKey - Qt::Key_0);
    // A miss goes on below: keypad Left with Num Lock off is not in keypadCodes and comes out of
    // keyCodes as vkLeft.
    if (int code = lookUp(std::begin(keypadCodes), std::end(keypadCodes), qtKey)) return code;
  } else if (nativeScanCode >= firstDigitRowScanCode && nativeScanCode <= lastDigitRowScanCode) {
    // Key 0 sits after 9, so it is singled out. Scan code 12 gives vk0 + 1 + 2, the 3 key,
    // whatever symbol the layout puts on it.
    return nativeScanCode == lastDigitRowScanCode ? vk0 : vk0 + 1 + static_cast<int>(nativeScanCode - firstDigitRowScanCode);
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // Qt's letters are the codes
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  // Qt numbers F1 to F24 without gaps, so the offset carries over: F5 is vkF1 + 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vkF1 + (qtKey - Qt::Key_F1);
  return lookUp(std::begin(keyCodes), std::end(keyCodes), qtKey);
}

// Alt and F10 are matched by key, so they count whatever the modifiers are.
bool isSystemKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (qtKey == Qt::Key_Alt || qtKey == Qt::Key_F10) return true;
  // Control with Alt is excluded, so Ctrl+Alt+A is an ordinary key while Alt+A is a system key.
  return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
}

}  // namespace harlo
