#pragma once
// The Qt program around the window: the application, the game folder (when none
// was named and the working directory holds none, the installed demo the first
// time, else one chosen in a dialog), the quit signals and the sound back-end,
// then the window's loop (shell/windowed.h).
#include "shell/game_folder.h"

namespace harlo {

int runQtWindow(int argc, char** argv, CommandLine line);

}  // namespace harlo
