// The window module's entry (shell/windowed.h).
#include <type_traits>

#include "shell/qt/windowed.h"
#include "shell/windowed.h"

extern "C" __attribute__((visibility("default"))) int harloWindowModuleRun(int argc, char** argv,
                                                                         const harlo::CommandLine* line) {
  return harlo::runQtWindow(argc, argv, *line);
}

// The type the program casts the symbol to.
static_assert(std::is_same_v<decltype(&harloWindowModuleRun), harlo::WindowModuleRun>);
