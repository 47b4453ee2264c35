#pragma once
// The author's project folder and its optional settings file.
//
//   PROJECT/
//     script.txt           the script, in UTF-8 (a byte-order mark and CR LF are fine)
//     pictures/            frames, backgrounds, characters: BMP, PNG or JPEG -> "ga"
//     faces/               face portraits, the same kinds -> "fa"
//     sounds/              WAVE sounds and MIDI music -> "wa"
//     harlo-project.toml   optional:
//       name = "My game"          shown in the tools' messages (default: the folder's name)
//       output = "game"           the game folder made, relative to the project
//       script = "ta"             "ta" (complemented, as games ship) or "text" (plain)
//       transparent = "#ff00ff"   the key colour that transparent pixels become
#include <cstdint>
#include <string>
#include <string_view>

namespace harlo {

constexpr const char* projectFileName = "harlo-project.toml";
constexpr const char* projectScriptName = "script.txt";

struct ProjectSettings {
  std::string name;
  std::string output = "game";
  std::string script = "ta";
  uint32_t keyColour = 0xFF00FF;  // 0xRRGGBB
};

// The settings in the text of a project file, over the defaults already in
// `settings`. false with "LINE:COLUMN: message" for text that is not TOML, a
// key that is not one of the four, or a value of the wrong kind.
bool parseProjectSettings(std::string_view text, ProjectSettings& settings, std::string& error);

// The settings of the project in `folder`: the defaults, the folder's name as
// the name, and the project file's settings when there is one. false with
// "harlo-project.toml:LINE:COLUMN: message" when it cannot be read or parsed.
bool readProjectSettings(const std::string& folder, ProjectSettings& settings, std::string& error);

// True when `folder` looks like a project: it holds script.txt.
bool isProjectFolder(const std::string& folder);

}  // namespace harlo
