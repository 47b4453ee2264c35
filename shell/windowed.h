#pragma once
// The desktop window's entry: runs the game in the working directory (the game
// folder) in a Qt window until the window closes; returns the exit code.
#include <string>

namespace harlo {

int runWindowed(int argc, char** argv, const std::string& gameDir);

}  // namespace harlo
