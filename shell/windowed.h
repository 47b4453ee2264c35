#pragma once
// The windowed program: the Qt window over the game of the working directory
// (the program has already changed into GAME_DIR). Returns the exit status.
// Defined by the Qt window (shell/qt); a build without it has a stub that says
// so and returns 2.
#include <string>

namespace harlo {

int runWindowed(int argc, char** argv, const std::string& gameDir);

}  // namespace harlo
