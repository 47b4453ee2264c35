#pragma once
// harlo --check: reads a game as the player would and tells its author what the
// player would ignore, cut, fail to find or fail to show, in the form compilers
// use (diagnostics.h).
//
// check/ sits beside the program's shell and is linked into harlo: it calls the
// engine's own readers (the script source and its label table, the command
// table with its argument kinds, the stepper's block readers, the flag reader,
// the archive index and member stream, the bitmap header reader, the sound
// layer's WAVE and MIDI checks) and never a second parser of the game's
// formats. It changes no file of the game.
//
// A game made by harlo-make has a line map beside its script (line_map.h): the
// findings of the script then name the author's source.
#include <string>

#include "check/diagnostics.h"

namespace harlo {

// Checks the game of the working directory; `folder` is how the author named
// it, for the file names in the diagnostics. The report's script is "" when the
// folder holds no script the player can open.
CheckReport checkGame(const std::string& folder);
// The same for the game in `folder`, entered for the check and left again (for
// tools that check a game while they work elsewhere: harlo-make, the language
// server). The report's script is "" also when the folder cannot be entered.
CheckReport checkGameFolder(const std::string& folder);

enum class ReportForm { text, json, sarif };

// The whole command over the working directory: the diagnostics on standard
// output, as text, JSON or SARIF. Exit status 0 without errors, 1 with errors, 2
// when the folder holds no script that can be read.
int runCheck(const std::string& folder, ReportForm form);

}  // namespace harlo
