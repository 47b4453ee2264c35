#include "shell/windowed.h"

#include <cstdio>
#include <string>
#include <thread>

#include "platform/audio/midi_check.h"
#include "platform/core/program_module.h"
#include "platform/text/font_match.h"

namespace harlo {
namespace {

int openAndRunWindow(int argc, char** argv, const CommandLine& line) {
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

}  // namespace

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
  // While the window module and Qt load, another core finds the game's face
  // (fontconfig reads its configuration and caches, a few milliseconds) and
  // starts the MIDI checker, which needs some 16 ms before its first verdict:
  // the first scene asks for both, and its music's verdict is what it waits on.
  // A game without sounds never asks, and a game still to be chosen starts it
  // when its sound archive opens.
  const bool sounds = gameFolderHasSounds(line.gameDir.empty() ? "." : line.gameDir);
  std::thread warmUp([sounds] {
    gothicFontChoice();
    if (sounds) startMidiChecker();
  });
  const int status = openAndRunWindow(argc, argv, line);
  warmUp.join();
  return status;
}

}  // namespace harlo
