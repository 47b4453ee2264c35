#pragma once
// Builds a game folder from a project folder (project_file.h): the script
// encoded to Shift-JIS as "ta" or "text" with its line map (check/line_map.h), the
// pictures of pictures/ and faces/ converted to the player's BMP
// (picture_conversion.h) and packed with the sounds of sounds/ into "ga", "fa"
// and "wa".
//
// Members are named after their files without the extension ("sky.png" is the
// member "sky", "bell.wav" is "bell"), encoded to Shift-JIS as the script names
// them, and stored in the order of their names. Archives hold no time stamps
// (every one is 0), so the same sources make the same bytes.
//
// Only what changed is made again. The game folder keeps a record of what it
// was built from (".harlo-make.json": each member's source file with its size
// and modification time, and where its compressed bytes stand in the archive);
// a member whose source is unchanged is copied from the archive as it stands,
// an archive none of whose members changed is not written, and the script and
// the line map are written only when their bytes differ. A build with any
// error writes nothing, so the game folder always holds the last good build.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostics.h"
#include "platform/core/text_encoding.h"
#include "project/project_file.h"

namespace harlo {

constexpr const char* buildRecordFileName = ".harlo-make.json";

struct BuildRequest {
  std::string project{};   // the project folder
  std::string output{};    // the game folder; "" for the settings' output, under the project
  // The script's text instead of script.txt's (an editor's unsaved text); the
  // line map still names script.txt.
  const std::string* scriptText = nullptr;
  unsigned jobs = 0;       // threads converting and compressing; 0 for one a core
};

// The three archives in the order of BuildResult::archiveWritten.
constexpr std::array<const char*, 3> projectArchives = {"ga", "fa", "wa"};

struct BuildResult {
  bool built = false;        // no error: the game folder holds this build
  ProjectSettings settings;
  std::string project;       // the project folder, absolute
  std::string game;          // the game folder, absolute
  // What the build has to tell, in the source form: files named from the
  // project ("script.txt", "pictures/sky.png", "harlo-project.toml") or, for
  // the game's own, by their absolute paths; a finding at a line of
  // script.txt or of the project file comes with that line.
  std::vector<Diagnostic> problems;
  bool scriptWritten = false;
  std::array<bool, 3> archiveWritten = {false, false, false};
  int membersMade = 0;       // converted and compressed this time
  int membersKept = 0;       // copied as they were
  std::string generatedScript;  // the script as the player reads it (plain, not complemented)
};

BuildResult buildProject(const BuildRequest& request);

// The member name a source file gets, in UTF-8: its name without the extension.
std::string memberNameOf(const std::string& fileName);

// The error of a character of script.txt that Shift-JIS cannot hold, or of
// bytes that are not UTF-8, at its line and column.
Diagnostic unencodableCharacter(const EncodingProblem& problem);

}  // namespace harlo
