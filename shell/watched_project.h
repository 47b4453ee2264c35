#pragma once
// harlo --watch: the window plays the game made from a project
// (project/project_build.h), and makes it again whenever a source is saved.
// This part is the host's common ground, free of Qt: the first build before
// the window opens, what a build says, and how the running game is reloaded.
//
// A reload keeps the reader where they were: when the script up to the stop
// on the screen is unchanged, the same stop is shown again (with the new
// pictures and sounds); otherwise the reading starts again at the nearest
// label above the first changed line (or at the top), with the flags and the
// scene as they were. The music goes on when neither it nor "wa" changed.
#include <cstdint>
#include <string>
#include <vector>

#include "project/project_build.h"
#include "shell/game_folder.h"

namespace harlo {

// The first build of --watch, into the project's game folder; what it found
// goes to standard error (the check follows in the window, as after every
// build). Sets line.project and line.gameDir. false with a message when no
// game folder with a script came of it.
bool makeWatchedGame(CommandLine& line, std::string& error);

// What a build found, in the source form with the files named from the
// project, and a last line with what was made and the totals.
std::string buildReportText(const BuildResult& build);

// Where a reload resumes.
enum class ReloadPoint { sameStop, label, top };
struct ReloadPlan {
  ReloadPoint point = ReloadPoint::top;
  int32_t offset = 0;  // the byte offset in the new script to read on from
  int label = -1;      // for label: its index in the label table
};
// The place to resume in `fresh`, for a reader at byte `position` of `old`.
// `labelOffsets` are the label table's offsets in `fresh`, by index.
ReloadPlan planReload(const std::vector<uint8_t>& old, const std::vector<uint8_t>& fresh, int32_t position,
                      const std::vector<int32_t>& labelOffsets);

// Reloads the running game from the files of the working directory (the game
// folder, just rebuilt): the script and the three archives opened again and
// the scene shown from the plan's place. `soundsChanged` says "wa" was
// written. false when the engine is not running or the script cannot be
// opened (nothing then changes).
bool reloadRunningGame(bool soundsChanged);

}  // namespace harlo
