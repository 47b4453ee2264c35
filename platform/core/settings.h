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
#include <string>

namespace harlo {

// The path of the configuration file (it need not exist).
std::string settingsFilePath();
// The value of `key`, or `fallback` when neither the environment nor the file
// has it. Keys are compared exactly; only the [General] section (or lines before
// any section) is read.
std::string userSetting(const std::string& key, const std::string& fallback = "");

}  // namespace harlo
