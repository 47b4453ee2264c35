#pragma once
// What the program asks of the file system about folders and paths before the
// engine starts: whether a path is a regular file or a folder, the absolute form
// of a path, and the change into the game's folder (the engine opens its files
// by bare names relative to it).
#include <string>

namespace harlo {

// True when `path` names a regular file (after following links).
bool isRegularFile(const std::string& path);
// True when `path` names a folder (after following links).
bool isFolder(const std::string& path);
// `path` made absolute against the working directory and normalised; `path` as
// it is when that fails.
std::string absolutePath(const std::string& path);
// `path` with every link resolved (realpath); "" when it does not exist.
std::string canonicalPath(const std::string& path);
// Creates `path` and its missing parents; true when it is a folder afterwards.
bool makeFolders(const std::string& path);
// Makes `path` the working directory; false when it cannot be entered.
bool enterFolder(const std::string& path);
// A new folder of this user's alone under the system's temporary folder,
// named `prefix` and six letters or digits (mkdtemp, so nothing planted at a
// guessable name is used); "" when none can be made.
std::string makeTemporaryFolder(const std::string& prefix);
// One of the user's base folders for the player's own files: the environment
// variable `variable` (XDG_CONFIG_HOME, XDG_STATE_HOME) when it holds an
// absolute path, else `underHome` in $HOME (".config", ".local/state") when
// HOME does; "" when there is no home: never a folder relative to the working
// directory, which is the game's.
std::string userBaseFolder(const char* variable, const char* underHome);

}  // namespace harlo
