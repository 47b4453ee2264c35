#pragma once
// The player's own settings (never the game's files): the user's configuration
// file $XDG_CONFIG_HOME/harlo/harlo.conf (~/.config/harlo/harlo.conf when
// XDG_CONFIG_HOME is unset), in the INI form Qt's settings also read and write:
//
//   [General]
//   soundFont=/usr/share/sounds/sf2/FluidR3_GM.sf2
//   homePage=https://example.org/
//   viewScale=2
//
// An environment variable HARLO_<KEY> with the key in upper case (HARLO_SOUNDFONT,
// HARLO_HOMEPAGE, HARLO_VIEWSCALE) overrides the file, for one run.
//
// The file is read into one record (readUserSettings, at start), and every
// userSetting answers from that record, from any thread: nothing deep in a
// back-end reads the file. It is read again when readUserSettings is called
// and finds the file changed, and after storeUserSettings has written it.
//
// The file may be anything: it is opened without blocking and read only when it
// is a regular file of at most settingsFileLimit bytes; a larger one, or a
// folder, pipe or device at its name, is ignored (one line on standard error)
// and never written over. Without a home (neither XDG_CONFIG_HOME nor HOME an
// absolute path) there is no settings file at all: nothing is read or written,
// and one line on standard error says so; a relative path would be the game's
// folder, whose files are not the player's to take settings from. At the first
// read the folder is cleared of the new files an interrupted write left.
//
// storeUserSettings changes keys in place and keeps every other line, other
// sections and comments included, so that it and Qt's settings can share the
// file; it changes them over the file as it is at that moment (another player
// may have written it), and replaces it whole (platform/core/files.h), never
// half written.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/files.h"

namespace harlo {

constexpr size_t settingsFileLimit = 64 * 1024;

// The path of the configuration file (it need not exist); "" without a home.
std::string settingsFilePath();
// Reads the file into the record: the first time, and again whenever the file
// has changed since (another program wrote it, the user edited it).
void readUserSettings();
// The value of `key`, or `fallback` when neither the environment nor the file
// has it. Keys are compared exactly; only the [General] section (or lines before
// any section) counts. Reads the file first when nothing has read it yet.
std::string userSetting(const std::string& key, const std::string& fallback = "");
// Sets each key to its value in the [General] section of the file (made, with
// its folder, when missing), in one write, and in the record. Values lose any
// line breaks. Nothing is written without a home, nor over a file that the
// player ignores (notAttempted).
WriteResult storeUserSettings(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace harlo
