#pragma once
// The game check (check/game_check.h) over a game the project build made, and
// how what the build and the check found is told, for harlo-make, harlo
// --watch and the language server.
//
// The check finds the line map the build wrote beside the script, so its
// findings of the script name script.txt at their lines, with those lines
// shown: the build's findings and the check's are told alike, in the source
// form (check/diagnostics.h).
#include <string>

#include "check/diagnostics.h"
#include "project/project_build.h"

namespace harlo {

// Checks build.game (entering it for the check and leaving it again), its
// findings named from the project folder: "script.txt" through the line map,
// the game's files by their path inside the project ("game/ga"). A game that
// holds no script the player can read is an error of its own (no-script).
CheckReport checkBuiltGame(const BuildResult& build);

// `diagnostic` with its file named as the author reaches it from the working
// directory: under `project` as given ("" or "." for the working directory).
Diagnostic shownFrom(const std::string& project, Diagnostic diagnostic);

// What the build found, then what the check found (`checked` nullptr for no
// check), each in the source form and named from `project` as shownFrom names.
std::string projectFindingsText(const BuildResult& build, const CheckReport* checked, const std::string& project);
// The findings of both of that severity (the check's counted whole, as its
// report counts them).
int countProjectFindings(const BuildResult& build, const CheckReport* checked, Severity severity);
// "1 error, 0 warnings, 2 notes" of both.
std::string projectTotalsText(const BuildResult& build, const CheckReport* checked);

}  // namespace harlo
