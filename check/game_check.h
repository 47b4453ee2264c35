#pragma once
// harlo --check: reads a game as the player would and tells its author what the
// player would ignore, cut, fail to find or fail to show, in the form compilers
// use (diagnostics.h).
//
// check/ sits beside the program's shell and is linked into harlo: it calls the
// engine's own readers (the script source and its label table, the stepper's
// block readers, the command and flag readers, the archive index and member
// stream, the bitmap header reader, the sound layer's WAVE and MIDI checks) and
// never a second parser of the game's formats. It changes no file of the game.
#include <string>

#include "check/diagnostics.h"

namespace harlo {

// Checks the game of the working directory; `folder` is how the author named
// it, for the file names in the diagnostics. The report's script is "" when the
// folder holds no script the player can open.
CheckReport checkGame(const std::string& folder);

// The whole command over the working directory: the diagnostics on standard
// output, as text or as JSON. Exit status 0 without errors, 1 with errors, 2
// when the folder holds no script that can be read.
int runCheck(const std::string& folder, bool json);

}  // namespace harlo
