/*
 * Turns the program's arguments into a CommandLine and prepares the game folder it names, in steps
 * that build on each other. parseCommandLine judges the arguments alone, without looking at the
 * disk; resolveCommandLine then checks the folder and fixes the paths while the original working
 * directory still holds. Only after that may enterGameFolder or changeToGameFolder move into the
 * folder, and setStartFromCommandLine comes last because it opens the script there. Each step that
 * can fail returns false and leaves its message in `error`.
 */
#include "shell/game_folder.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/core/folders.h"
#include "platform/core/save_location.h"
#include "platform/core/settings.h"
#include "platform/core/text_decoding.h"
#include "script/numbers.h"
#include "script/script_source.h"

namespace harlo {
namespace {

// A file in `dir` that looks like the script under another name ("text.txt",
// "TEXT"), named in the message that the folder holds none.
std::string misnamedScriptHint(const std::string& dir) {
  // With the error code, a folder that cannot be opened gives an empty listing instead of an
  // exception, and so no hint.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    // Cuts at the first dot, so "Text.old.txt" gives "text" after lowering; a name without a dot
    // is taken whole, because find then returns npos.
    std::string base = name.substr(0, name.find('.'));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of a non-ASCII name can be.
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((base == "ta" || base == "text") && isRegularFile(dir + "/" + name))
      return "; " + name + " is there, but the player reads only a script named exactly ta or text";
  }
  return "";
}

// "N=V": a flag 0 to 255 and a value -128 to 127, both whole decimal numbers.
bool flagAssignment(const std::string& text, StartFlag& flag) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  int32_t index;
  int32_t value;
  if (!parseWholeNumber(text.substr(0, equals).c_str(), false, index) ||
      !parseWholeNumber(text.substr(equals + 1).c_str(), true, value))
    return false;
  // The range is tested while the value is still 32 bits wide: 200 is refused here, where the cast
  // below would have turned it into -56.
  if (index > 255 || value < INT8_MIN || value > INT8_MAX) return false;
  flag = {index, static_cast<int8_t>(value)};
  return true;
}

// The options that take a value, each given once.
bool takeValue(const std::string& option, std::string& value, const std::vector<std::string>& args, size_t& i,
               std::string& error) {
  // The next argument is taken whatever it looks like, so "--out --trace" names a folder
  // "--trace". `i` is advanced through the reference, which keeps the loop in parseCommandLine
  // from reading the value again as an option or a folder.
  if (i + 1 >= args.size()) {
    error = option + " needs a value";
    return false;
  }
  value = args[++i];
  return true;
}

}  // namespace

const char* const installedDemoFolder = HARLO_INSTALLED_DEMO;

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
  // Starts from the defaults, so nothing from an earlier parse survives. After a failure the line
  // may be partly filled and should not be used.
  line = CommandLine{};
  bool gameDirSeen = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is a folder name, as an option needs at least two characters. After "--" every
    // argument is a folder name, even "--help".
    const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      // A separate flag is used, not an empty gameDir, so that an empty argument also counts as
      // the one folder allowed.
      if (gameDirSeen) {
        error = "more than one game folder: " + line.gameDir + " and " + arg;
        return false;
      }
      line.gameDir = arg;
      gameDirSeen = true;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--check") {
      line.check = true;
    } else if (arg == "--json") {
      line.json = true;
    } else if (arg == "--sarif") {
      line.sarif = true;
    } else if (arg == "--trace") {
      line.trace = true;
    } else if (arg == "--watch") {
      line.watch = true;
    } else if (arg == "--lsp") {
      line.lsp = true;
    } else if (arg == "--replay" || arg == "--out" || arg == "--save-dir" || arg == "--record" || arg == "--text-out") {
      // The last arm stands for --save-dir. An option added to the condition above needs its own
      // arm here, or its value would land in saveDir.
      std::string& value = arg == "--replay"     ? line.replay
                           : arg == "--out"      ? line.out
                           : arg == "--record"   ? line.record
                           : arg == "--text-out" ? line.textOut
                                                 : line.saveDir;
      if (!takeValue(arg, value, args, i, error)) return false;
    } else if (arg == "--start-at") {
      if (!takeValue(arg, line.startAt, args, i, error)) return false;
      // An empty value is refused for a label; for --save-dir, --record and --text-out it reads
      // later as the option not being given.
      if (line.startAt.empty()) {
        error = "--start-at needs the name of a label";
        return false;
      }
      line.startAtGiven = true;
    } else if (arg == "--flag") {
      std::string value;
      if (!takeValue(arg, value, args, i, error)) return false;
      StartFlag flag;
      if (!flagAssignment(value, flag)) {
        error = "--flag takes N=V, a flag 0 to 255 and a value -128 to 127, not " + value;
        return false;
      }
      line.flags.push_back(flag);
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  // Combinations are checked after the loop, so the order in which options are typed does not
  // matter. That --headless has both a replay and an output folder is left to resolveCommandLine.
  if (!line.headless && (!line.replay.empty() || !line.out.empty())) {
    error = "--replay and --out belong to --headless";
    return false;
  }
  // Gathers the options that need a running game, which both --check and --lsp refuse. A new
  // option of that sort belongs here.
  const bool playing = line.startAtGiven || !line.flags.empty() || !line.record.empty() || !line.textOut.empty();
  if (line.check && (line.headless || line.trace || !line.saveDir.empty() || playing)) {
    error = "--check reads the game without playing it: it takes none of --headless, --trace, --save-dir, "
            "--start-at, --flag, --record and --text-out";
    return false;
  }
  if ((line.json || line.sarif) && !line.check) {
    error = std::string(line.json ? "--json" : "--sarif") + " belongs to --check";
    return false;
  }
  if (line.json && line.sarif) {
    error = "--json and --sarif are two forms of one report: give one of them";
    return false;
  }
  if (line.headless && !line.record.empty()) {
    error = "--record writes what a player does in the window; the headless runner plays a replay already";
    return false;
  }
  if (line.watch && (line.headless || line.check)) {
    error = "--watch plays a project in the window: it takes neither --headless nor --check";
    return false;
  }
  // --json, --sarif, --replay and --out need no test here: the checks above have already refused
  // them without --check or --headless, and those two are tested.
  if (line.lsp && (line.headless || line.check || line.watch || line.trace || gameDirSeen || !line.saveDir.empty() || playing)) {
    error = "--lsp serves an editor over standard input and output: it takes no other option and no folder";
    return false;
  }
  return true;
}

bool gameFolderHasScript(const std::string& dir) {
  return isRegularFile(dir + "/ta") || isRegularFile(dir + "/text");
}

bool gameFolderHasSounds(const std::string& dir) {
  std::error_code error;
  const std::filesystem::path archive = std::filesystem::path(dir) / "wa";
  // The order of the tests matters. On failure file_size returns the largest uintmax_t, which
  // passes the test for more than 0, so `error` has to be looked at after it.
  return std::filesystem::is_regular_file(archive, error) && std::filesystem::file_size(archive, error) > 0 && !error;
}

bool resolveCommandLine(CommandLine& line, std::string& error) {
  const std::string dir = line.gameDir.empty() ? "." : line.gameDir;
  if (!isFolder(dir)) {
    error = "the game folder " + dir + " does not exist";
    return false;
  }
  if (!gameFolderHasScript(dir)) {
    error = "the game folder " + dir + " holds no script (\"ta\" or \"text\")" + misnamedScriptHint(dir);
    return false;
  }
  if (line.headless) {
    if (line.replay.empty() || line.out.empty()) {
      error = "--headless needs --replay FILE and --out DIR";
      return false;
    }
    // The path as typed is kept before it is replaced, so that messages can show what the user
    // wrote.
    line.replayAsGiven = line.replay;
    line.replay = absolutePath(line.replay);
    line.out = absolutePath(line.out);
    if (!makeFolders(line.out)) {
      error = "cannot make the output folder " + line.out;
      return false;
    }
  }
  line.gameDir = absolutePath(dir);
  // Empty strings are passed over because later code reads "" as not given; made absolute, they
  // would name a folder.
  if (!line.saveDir.empty()) line.saveDir = absolutePath(line.saveDir);
  if (!line.record.empty()) line.record = absolutePath(line.record);
  if (!line.textOut.empty()) line.textOut = absolutePath(line.textOut);
  return true;
}

std::string gameForFirstStart(const CommandLine& line, const std::string& demoFolder) {
  // A folder given, a game in the working directory, or a demo folder without a script each rule
  // the demo out.
  if (!line.gameDir.empty() || gameFolderHasScript(".") || !gameFolderHasScript(demoFolder)) return "";
  // A game that has run once has its persistent flags "sag", written when it
  // ends, in the per-user folder (an installed demo cannot be written) or, when
  // this user can write the demo's folder, there.
  const std::string demo = canonicalPath(demoFolder);
  const bool played = isRegularFile(userSaveFolder(demo) + "/sag") || isRegularFile(demo + "/sag");
  return played ? "" : demo;
}

bool changeToGameFolder(const CommandLine& line, std::string& error) {
  if (enterFolder(line.gameDir)) return true;
  error = "cannot enter the game folder " + line.gameDir;
  return false;
}

bool enterGameFolder(const CommandLine& line, std::string& error) {
  // Entering comes first, so a folder that cannot be entered returns before any save location is
  // chosen.
  if (!changeToGameFolder(line, error)) return false;
  chooseSaveLocation(line.saveDir.empty() ? userSetting("saveFolder") : line.saveDir);
  return true;
}

bool setStartFromCommandLine(const CommandLine& line, std::string& error) {
  // Cleared before anything can fail, so a start point from an earlier call never outlives this
  // one, whether it ends in an error or finds neither option.
  clearStartPoint();
  if (!line.startAtGiven && line.flags.empty()) return true;
  std::string label;
  // A label typed in a UTF-8 terminal is the script's Shift-JIS; bytes that are
  // no UTF-8 are taken as they are.
  if (!utf8ToShiftJis(line.startAt, label)) label = line.startAt;
  if (line.startAtGiven) {
    // The engine's own label index, of the script the game will start with;
    // closed again without writing anything.
    const bool opened = startScriptEngine();
    const bool found = opened && scriptHasLabel(label);
    closeScript();
    if (!found) {
      error = opened ? "the script has no label " + line.startAt + " to start at (--start-at)"
                     : "the game's script cannot be opened";
      return false;
    }
  }
  StartPoint& start = startPoint();
  start.set = true;
  // With --flag alone the start point is set but its label stays empty.
  start.label = line.startAtGiven ? label : "";
  start.flags = line.flags;
  return true;
}

// This text is kept by hand beside parseCommandLine, so an option added there has to be described
// here too. The exit statuses of a headless run are those runHeadless returns.
std::string usageText() {
  return "usage: harlo [--save-dir DIR] [--start-at LABEL] [--flag N=V]... [--record FILE] [--text-out PATH]\n"
         "             [--trace] [GAME_DIR]\n"
         "       harlo --headless --replay FILE --out DIR [--save-dir DIR] [--start-at LABEL] [--flag N=V]...\n"
         "             [--text-out PATH] [--trace] [GAME_DIR]\n"
         "       harlo --check [--json | --sarif] [GAME_DIR]\n"
         "       harlo --watch [--save-dir DIR] [--trace] [PROJECT]\n"
         "       harlo --lsp\n"
         "       harlo --help | --version\n"
         "\n"
         "Plays the game in GAME_DIR (default: the working directory), which holds\n"
         "its script \"ta\" or \"text\" and the archives \"ga\", \"wa\" and \"fa\".\n"
         "\n"
         "  --check         read the game as the player would, without playing it, and\n"
         "                  report what the player would ignore, cut, not find or not\n"
         "                  show, as FILE:LINE:COLUMN: error|warning|note: message\n"
         "  --json          with --check: the same report as JSON\n"
         "  --sarif         with --check: the same report as SARIF 2.1.0\n"
         "  --watch         make the game of the project in PROJECT as harlo-make does,\n"
         "                  play it, and make it again and reload it whenever one of\n"
         "                  its files is saved; problems show over the picture\n"
         "  --lsp           a language server for editors, on standard input and output\n"
         "  --trace         print on standard error, one line each, what the player\n"
         "                  does: commands with their lines, jumps, stops, pictures and\n"
         "                  sounds it cannot find, saves and loads\n"
         "  --headless      run without a window or sound, on a virtual clock,\n"
         "                  carrying out the replay FILE line by line\n"
         "  --replay FILE   the replay: key, click, move, command, wait, snapshot, state\n"
         "  --out DIR       where snapshot (NAME.png) and state (NAME.json) lines write\n"
         "  --save-dir DIR  keep the saves (sal1 to sal5, sag) in DIR\n"
         "  --start-at LABEL  start the game at the script's LABEL instead of its top\n"
         "  --flag N=V      start with flag N (0 to 255) set to V (-128 to 127); repeatable\n"
         "  --record FILE   in the window: write what the player does to FILE, a replay\n"
         "                  for --headless\n"
         "  --text-out PATH write a line of UTF-8 for each message and choice shown to\n"
         "                  PATH: a file (appended to), a named pipe or a local socket\n"
         "  --help          this text\n"
         "  --version       the program's name and version\n"
         "  --              end of the options: a GAME_DIR may then begin with '-'\n"
         "\n"
         "Exit status: 0 done (--check: no errors); 1 --check found errors, an output\n"
         "file could not be written or a save failed; 2 bad arguments, a game folder\n"
         "without a script, or a bad replay line (reported as FILE:LINE: message);\n"
         "128 + N a headless run that signal N (SIGINT, SIGTERM, SIGHUP) ended early,\n"
         "after closing the game as at the replay's end.\n"
         "\n"
         "See man harlo, and docs/checking-a-game.md for every message of --check.\n";
}

}  // namespace harlo
