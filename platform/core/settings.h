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
// storeUserSettings changes keys in place and keeps every other line, other
// sections and comments included, so that it and Qt's settings can share the
// file; the file is replaced whole (platform/core/files.h), never half written.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/files.h"

namespace harlo {

// The path of the configuration file (it need not exist).
std::string settingsFilePath();
// The value of `key`, or `fallback` when neither the environment nor the file
// has it. Keys are compared exactly; only the [General] section (or lines before
// any section) is read.
std::string userSetting(const std::string& key, const std::string& fallback = "");
// Sets each key to its value in the [General] section of the file (made, with
// its folder, when missing), in one write. Values lose any line breaks.
WriteResult storeUserSettings(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace harlo
