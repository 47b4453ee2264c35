/*
 * Converts between pad buttons and their names through one table, indexed by the enumerator's
 * value in one direction and searched in order in the other.
 */
#include "platform/core/pad_buttons.h"

#include <cctype>

namespace harlo {
namespace {

// Must keep the order of PadButton.
constexpr const char* names[padButtonCount] = {"a",     "b",    "x",    "y",           "back",          "start",
                                               "leftshoulder", "rightshoulder", "up", "down", "left", "right"};

}  // namespace

const char* padButtonName(PadButton button) {
  const int i = static_cast<int>(button);
  return i >= 0 && i < padButtonCount ? names[i] : "";
}

bool padButtonFromName(const std::string& name, PadButton& button) {
  std::string lower;
  // The cast matters: tolower is undefined for negative char values other than EOF.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int i = 0; i < padButtonCount; ++i) {
    if (lower == names[i]) {
      button = static_cast<PadButton>(i);
      return true;
    }
  }
  return false;
}

}  // namespace harlo
