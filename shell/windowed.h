#pragma once
// The windowed program: the Qt window over the game of the command line's
// folder. It resolves and enters that folder itself; when none was named and
// the working directory holds no game, it lets the user choose one. Returns the
// exit status (2 when no game folder could be entered). Defined by the Qt
// window (shell/qt); a build without it has a stub that says so and returns 2.
#include "shell/game_folder.h"

namespace harlo {

int runWindowed(int argc, char** argv, CommandLine line);

}  // namespace harlo
