/*
 * Turns a browser key position name into a virtual-key code by trying the regular families first,
 * letters, digits, keypad digits and function keys, and then scanning a table of irregular names.
 * A name that matches nothing gives 0. The system-key test runs the same lookup and adds the Alt
 * state.
 */
#include "platform/web/dom_keys.h"

#include <utility>

#include "platform/core/virtual_keys.h"

namespace harlo {
namespace {

// Several positions may share one code, as both Shift keys give 16, so a code cannot be turned
// back into one position.
constexpr std::pair<std::string_view, int> named[] = {
    {"Backspace", 8},     {"Tab", 9},           {"Enter", vkReturn},  {"NumpadEnter", vkReturn},
    {"ShiftLeft", 16},    {"ShiftRight", 16},   {"ControlLeft", vkControl}, {"ControlRight", vkControl},
    {"AltLeft", vkMenu},  {"AltRight", vkMenu}, {"Pause", 19},        {"CapsLock", 20},
    {"KanaMode", 21},     {"Lang1", 21},        {"Lang2", 25},        {"Escape", vkEscape},
    {"Convert", 28},      {"NonConvert", 29},   {"Space", vkSpace},   {"PageUp", vkPageUp},
    {"PageDown", vkPageDown}, {"End", 35},      {"Home", 36},         {"ArrowLeft", vkLeft},
    {"ArrowUp", vkUp},    {"ArrowRight", vkRight}, {"ArrowDown", vkDown}, {"PrintScreen", 44},
    {"Insert", 45},       {"Delete", 46},       {"Help", 47},         {"MetaLeft", 91},
    {"MetaRight", 92},    {"ContextMenu", 93},  {"NumpadMultiply", 106}, {"NumpadAdd", 107},
    {"NumpadComma", 108}, {"NumpadSubtract", 109}, {"NumpadDecimal", 110}, {"NumpadDivide", 111},
    {"NumLock", 144},     {"ScrollLock", 145},  {"Semicolon", 186},   {"Equal", 187},
    {"Comma", 188},       {"Minus", 189},       {"Period", 190},      {"Slash", 191},
    {"Backquote", 192},   {"BracketLeft", 219}, {"Backslash", 220},   {"BracketRight", 221},
    {"Quote", 222},       {"IntlYen", 220},     {"IntlRo", 226},      {"IntlBackslash", 226},
};

// The digit after `prefix` in `code` ("Digit7" -> 7), or -1.
int digitAfter(std::string_view code, std::string_view prefix) {
  // The exact length lets "Numpad7" give 7 while "NumpadAdd" fails here and reaches the table.
  if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return -1;
  const char c = code.back();
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

}  // namespace

int virtualKeyFromDomCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3];
  if (const int digit = digitAfter(code, "Digit"); digit >= 0) return vk0 + digit;
  if (const int digit = digitAfter(code, "Numpad"); digit >= 0) return vkNumpad0 + digit;
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int number = 0;
    for (const char c : code.substr(1)) {
      if (c < '0' || c > '9') return 0;
      number = number * 10 + (c - '0');
    }
    // "F10" gives vkF1 + 9; "F0" and "F25" give 0.
    return number >= 1 && number <= 24 ? vkF1 + number - 1 : 0;
  }
  for (const auto& [name, key] : named)
    if (code == name) return key;
  return 0;
}

bool isSystemDomKey(std::string_view code, bool altHeld) {
  const int key = virtualKeyFromDomCode(code);
  // With Alt held even a key without a code counts; vkF1 + 9 is F10.
  return altHeld || key == vkMenu || key == vkF1 + 9;
}

}  // namespace harlo
