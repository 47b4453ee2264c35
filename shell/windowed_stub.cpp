// The windowed program of a build without the Qt window.
#include <cstdio>

#include "shell/windowed.h"

namespace harlo {

int runWindowed(int, char**, CommandLine line) {
  std::string error;
  if (!resolveCommandLine(line, error)) {
    std::fprintf(stderr, "harlo: %s\n", error.c_str());
    return 2;
  }
  std::fputs("harlo: this build has no window (configure with HARLO_WINDOW=ON and Qt 6);"
             " --headless runs the game without one\n",
             stderr);
  return 2;
}

}  // namespace harlo
