#pragma once
// The program's command line and the game folder it names.
//
//   harlo [--record FILE] [--trace] [GAME_DIR]             the window
//   harlo --headless --replay FILE --out DIR [--trace] [GAME_DIR]
//                                                          the headless runner
//   harlo --check [--json | --sarif] [GAME_DIR]            the check for authors
//   harlo --watch [--save-dir DIR] [PROJECT]               the window over a project,
//                                                          rebuilt and reloaded on save
//   harlo --lsp                                            the language server
//   harlo --help | --version
// The window and the runner take --save-dir DIR: the folder for the saves
// instead of the one chosen by the rules of platform/core/save_location.h;
// --start-at LABEL with --flag N=V (repeatable): the game starts at the label
// with those flags set (script/start_point.h); and --text-out PATH: a line of
// UTF-8 for each stop shown, for tools that follow the game
// (shell/reader/text_out.h). --record FILE is the window's: it writes what the
// player does as a replay for the runner.
//
// "--" ends the options, so that a GAME_DIR beginning with '-' can be named.
// GAME_DIR defaults to the working directory; the window, started with no
// GAME_DIR where there is no game, plays the installed demo the first time
// (gameForFirstStart) and otherwise lets the user choose a folder. The engine
// opens its files by bare names, so the program changes into GAME_DIR before
// anything starts; the replay file, the output folder and the save folder are
// made absolute first.
#include <string>
#include <vector>

#include "script/start_point.h"

namespace harlo {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool check = false;
  bool json = false;   // with check
  bool sarif = false;  // with check
  bool trace = false;
  bool watch = false;  // the folder named is a project (project/project_file.h)
  bool lsp = false;
  std::string replay;   // absolute after resolveCommandLine
  std::string replayAsGiven;  // for messages
  std::string out;      // absolute after resolveCommandLine
  std::string gameDir;  // "" for the working directory
  std::string saveDir;  // --save-dir, absolute after resolveCommandLine; "" when not given
  std::string textOut;  // --text-out, absolute after resolveCommandLine; "" when not given
  std::string project;  // with --watch: the project folder, absolute; gameDir is the game it makes
  bool startAtGiven = false;
  std::string startAt;  // --start-at, the label as given (UTF-8 from a terminal)
  std::vector<StartFlag> flags;  // --flag, in the order given
  std::string record;   // --record, absolute after resolveCommandLine; "" when not given
};

// Reads the arguments (without the program name). false, with a message, on an
// unknown option, a missing value or a second game folder.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);
// Whether `dir` holds a script, "ta" or "text", as a regular file.
bool gameFolderHasScript(const std::string& dir);
// True when `dir` holds a sound archive "wa" with something in it (a regular
// file that is not empty): only such a game can ask the MIDI checker.
bool gameFolderHasSounds(const std::string& dir);
// Checks the game folder and makes the paths absolute against the working
// directory; false with a message when the folder does not exist, holds no
// script, or the headless options are missing.
bool resolveCommandLine(CommandLine& line, std::string& error);
// The demo game as installed with the player (PREFIX/share/games/harlo/demo).
extern const char* const installedDemoFolder;
// The game a window started with no GAME_DIR plays when the working directory
// holds none: `demoFolder`, as long as it holds a game that has not yet run for
// this user (no "sag" of it, in its per-user save folder or beside it), else ""
// (the user chooses a folder).
std::string gameForFirstStart(const CommandLine& line, const std::string& demoFolder);
// Makes the game folder the working directory and chooses where its saves go
// (--save-dir, else the saveFolder setting, else the usual rules); false with a
// message on failure.
bool enterGameFolder(const CommandLine& line, std::string& error);
// Only the change of working directory, for the check: choosing the save
// location probes and tidies the folder, and the check changes nothing there.
bool changeToGameFolder(const CommandLine& line, std::string& error);
// The start the command line asks for (--start-at, --flag) made the engine's
// start point (script/start_point.h), once the game folder is entered: false,
// with a message, when the script has no such label (nothing is set then).
bool setStartFromCommandLine(const CommandLine& line, std::string& error);
// What --help prints.
std::string usageText();

}  // namespace harlo
