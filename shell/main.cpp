// The program's entry: the window, the headless runner with --headless, the
// game check with --check, the window over a project with --watch, or the
// language server with --lsp.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "check/game_check.h"
#include "harlo_version.h"
#include "platform/audio/midi_check.h"
#include "platform/core/settings.h"
#include "platform/core/trace.h"
#include "project/language_server.h"
#include "shell/game_folder.h"
#include "shell/headless_runner.h"
#include "shell/reader/text_out.h"
#include "shell/watched_project.h"
#include "shell/windowed.h"

int main(int argc, char** argv) {
  using namespace harlo;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  CommandLine line;
  std::string error;
  if (!parseCommandLine(args, line, error)) {
    std::fprintf(stderr, "harlo: %s\n%s", error.c_str(), usageText().c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("harlo %s\n", HARLO_VERSION);
    return 0;
  }
  if (line.lsp) {
    // The editor's messages are read through the stream's own buffer, which
    // also tells whether more of them wait (language_server.h).
    std::ios::sync_with_stdio(false);
    return serveLanguage(std::cin, std::cout);
  }
  if (line.watch && !makeWatchedGame(line, error)) {
    std::fprintf(stderr, "harlo: %s\n", error.c_str());
    return 1;
  }
  if (line.check) {
    const std::string folder = line.gameDir;  // as given, for the file names it reports
    if (!resolveCommandLine(line, error) || !changeToGameFolder(line, error)) {
      std::fprintf(stderr, "harlo: %s\n", error.c_str());
      return 2;
    }
    const int status =
        runCheck(folder, line.json ? ReportForm::json : line.sarif ? ReportForm::sarif : ReportForm::text);
    stopMidiChecker();
    return status;
  }
  if (line.trace) startTrace();
  // The user's settings, once for the run (the window reads them again when
  // the file changes).
  readUserSettings();
  // The window settles its game folder itself: started from a desktop menu
  // without one, it asks for it.
  if (!line.headless) {
    const int status = runWindowed(argc, argv, line);
    stopMidiChecker();
    return status;
  }
  if (!resolveCommandLine(line, error) || !enterGameFolder(line, error) || !setStartFromCommandLine(line, error) ||
      (!line.textOut.empty() && !openTextOut(line.textOut, error))) {
    std::fprintf(stderr, "harlo: %s\n", error.c_str());
    return 2;
  }
  // A game with a sound archive soon asks the MIDI checker for a verdict, and
  // the checker takes some 15 ms from its start to being ready (it loads
  // FluidSynth): started now, it loads while the script, the archives and the
  // fonts do. The engine's own start (attachSoundStream) then finds it running.
  if (gameFolderHasSounds(".")) startMidiChecker();
  const int status = runHeadless(line.replay, line.out, error, line.replayAsGiven);
  closeTextOut();
  stopMidiChecker();
  if (status != 0) std::fprintf(stderr, "harlo: %s\n", error.c_str());
  return status;
}
