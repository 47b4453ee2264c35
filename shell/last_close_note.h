#pragma once
// What the window could not tell as it last closed: the failures a signal's end
// left without their boxes, and notices that came while the window went. Each
// was on standard error at the time; the next start of the window shows them
// in a note, once, so that a player who started it from the desktop learns of
// them too.
//
// Kept in $XDG_STATE_HOME/harlo/last-close (~/.local/state/harlo/last-close),
// UTF-8 text, the notices one after the other; without a home, nowhere. The
// file is the player's own, read without blocking and only when it is a
// regular file of at most 64 KiB.
#include <string>
#include <vector>

namespace harlo {

// The file's path; "" without a home.
std::string lastCloseNotePath();
// Adds `notices` to what is kept for the next start (nothing to do for none).
void keepForNextStart(const std::vector<std::string>& notices);
// What was kept, removed from the file as it is taken; "" for nothing.
std::string takeLastCloseNote();

}  // namespace harlo
