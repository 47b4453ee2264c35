#include "shell/game_folder.h"

#include "platform/core/folders.h"
#include "platform/core/save_location.h"
#include "platform/core/settings.h"

namespace harlo {

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
  line = CommandLine{};
  bool gameDirSeen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--replay" || arg == "--out" || arg == "--save-dir") {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      (arg == "--replay" ? line.replay : arg == "--out" ? line.out : line.saveDir) = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else if (gameDirSeen) {
      error = "more than one game folder: " + line.gameDir + " and " + arg;
      return false;
    } else {
      line.gameDir = arg;
      gameDirSeen = true;
    }
  }
  if (!line.headless && (!line.replay.empty() || !line.out.empty())) {
    error = "--replay and --out belong to --headless";
    return false;
  }
  return true;
}

bool gameFolderHasScript(const std::string& dir) {
  return isRegularFile(dir + "/ta") || isRegularFile(dir + "/text");
}

bool resolveCommandLine(CommandLine& line, std::string& error) {
  const std::string dir = line.gameDir.empty() ? "." : line.gameDir;
  if (!isFolder(dir)) {
    error = "the game folder " + dir + " does not exist";
    return false;
  }
  if (!gameFolderHasScript(dir)) {
    error = "the game folder " + dir + " holds no script (\"ta\" or \"text\")";
    return false;
  }
  if (line.headless) {
    if (line.replay.empty() || line.out.empty()) {
      error = "--headless needs --replay FILE and --out DIR";
      return false;
    }
    line.replayAsGiven = line.replay;
    line.replay = absolutePath(line.replay);
    line.out = absolutePath(line.out);
    if (!makeFolders(line.out)) {
      error = "cannot make the output folder " + line.out;
      return false;
    }
  }
  line.gameDir = absolutePath(dir);
  if (!line.saveDir.empty()) line.saveDir = absolutePath(line.saveDir);
  return true;
}

bool enterGameFolder(const CommandLine& line, std::string& error) {
  if (!enterFolder(line.gameDir)) {
    error = "cannot enter the game folder " + line.gameDir;
    return false;
  }
  chooseSaveLocation(line.saveDir.empty() ? userSetting("saveFolder") : line.saveDir);
  return true;
}

std::string usageText() {
  return "usage: harlo [--save-dir DIR] [GAME_DIR]\n"
         "       harlo --headless --replay FILE --out DIR [--save-dir DIR] [GAME_DIR]\n"
         "\n"
         "Plays the game in GAME_DIR (default: the working directory), which holds\n"
         "its script \"ta\" or \"text\" and the archives \"ga\", \"wa\" and \"fa\".\n"
         "\n"
         "  --headless      run without a window or sound, on a virtual clock,\n"
         "                  carrying out the replay FILE line by line\n"
         "  --replay FILE   the replay: key, click, move, command, wait, snapshot, state\n"
         "  --out DIR       where snapshot (NAME.png) and state (NAME.json) lines write\n"
         "  --save-dir DIR  keep the saves (sal1 to sal5, sag) in DIR\n"
         "  --help          this text\n"
         "\n"
         "Exit status: 0 done; 2 bad arguments, a game folder without a script, or a\n"
         "bad replay line (reported as FILE:LINE: message); 1 an output file could not\n"
         "be written or a save failed.\n";
}

}  // namespace harlo
