#include "shell/windowed.h"

#include <cstdio>
#include <string>

#include "platform/core/program_module.h"

namespace harlo {

int runWindowed(int argc, char** argv, const CommandLine& line) {
  if (!HARLO_WINDOW_BUILT) {
    CommandLine checked = line;
    std::string error;
    if (!resolveCommandLine(checked, error)) {
      std::fprintf(stderr, "harlo: %s\n", error.c_str());
      return 2;
    }
    std::fputs("harlo: this build has no window (configure with HARLO_WINDOW=ON and Qt 6);"
               " --headless runs the game without one\n",
               stderr);
    return 2;
  }
  std::string error;
  WindowModuleRun run = nullptr;
  if (void* module = openProgramModule(windowModuleFile, error))
    run = reinterpret_cast<WindowModuleRun>(programModuleSymbol(module, windowModuleRunSymbol, error));
  if (run == nullptr) {
    std::fprintf(stderr, "harlo: the window module does not open: %s\n", error.c_str());
    return 2;
  }
  return run(argc, argv, &line);
}

}  // namespace harlo
