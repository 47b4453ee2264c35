#pragma once
// The windowed program: the Qt window over the game of the command line's
// folder. It resolves and enters that folder itself; when none was named and
// the working directory holds no game, it lets the user choose one. Returns the
// exit status (2 when no game folder could be entered or the window module does
// not open).
//
// The window lives in the module harlo-window.so (shell/qt), so that a headless
// run never loads Qt: runWindowed opens it and calls its entry.
#include "shell/game_folder.h"

namespace harlo {

constexpr const char* windowModuleFile = "harlo-window.so";
constexpr const char* windowModuleRunSymbol = "harloWindowModuleRun";
// The module's entry, shell/qt/window_module_entry.cpp.
using WindowModuleRun = int (*)(int argc, char** argv, const CommandLine* line);

int runWindowed(int argc, char** argv, const CommandLine& line);

}  // namespace harlo
