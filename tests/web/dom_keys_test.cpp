// The browser's key positions become the window's virtual keys as the Qt
// window's keys do: by the key, whatever it types.
#include <gtest/gtest.h>

#include "platform/web/dom_keys.h"

namespace harlo {
namespace {

TEST(DomKeys, NameKeysByWhereTheySit) {
  const std::pair<const char*, int> cases[] = {
      {"KeyA", 65},   {"KeyZ", 90},     {"Digit0", 48},     {"Digit9", 57},     {"Numpad5", 101},
      {"F1", 112},    {"F12", 123},     {"F24", 135},       {"Enter", 13},      {"NumpadEnter", 13},
      {"Space", 32},  {"ArrowUp", 38},  {"ControlRight", 17}, {"AltLeft", 18},  {"PageUp", 33},
      {"Semicolon", 186}, {"IntlYen", 220}, {"Escape", 27},
      // Not keys of the window: nothing.
      {"", 0},        {"Key", 0},       {"Keya", 0},        {"KeyAB", 0},       {"F0", 0},
      {"F25", 0},     {"F1x", 0},       {"Digit", 0},       {"Unidentified", 0},
  };
  for (const auto& [code, key] : cases) EXPECT_EQ(virtualKeyFromDomCode(code), key) << code;
}

TEST(DomKeys, AltAndF10AreSystemKeys) {
  EXPECT_TRUE(isSystemDomKey("Enter", true));
  EXPECT_TRUE(isSystemDomKey("AltLeft", false));
  EXPECT_TRUE(isSystemDomKey("F10", false));
  EXPECT_FALSE(isSystemDomKey("Enter", false));
  EXPECT_FALSE(isSystemDomKey("F9", false));
}

}  // namespace
}  // namespace harlo
