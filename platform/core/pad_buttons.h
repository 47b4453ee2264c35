#pragma once
// The buttons of a game controller as the player's window uses them, in the
// layout SDL's game-controller support gives every pad it knows (an Xbox-style
// pad: A at the bottom of the four face buttons, B at the right, X at the left,
// Y at the top). Plain data, so that the window's back-end, the reading layer
// and the headless runner's replays can share the names without SDL.
#include <string>

namespace harlo {

enum class PadButton : int {
  a,
  b,
  x,
  y,
  back,
  start,
  leftShoulder,
  rightShoulder,
  up,  // the d-pad
  down,
  left,
  right,
};
constexpr int padButtonCount = 12;

// "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "up",
// "down", "left", "right".
const char* padButtonName(PadButton button);
// The button of a name (as padButtonName gives it, any case); false for none.
bool padButtonFromName(const std::string& name, PadButton& button);

}  // namespace harlo
