#include "shell/watched_project.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/folders.h"
#include "platform/core/main_window.h"
#include "project/project_check.h"
#include "save/save_slots.h"
#include "scene/game_reload.h"
#include "scene/scene_update.h"
#include "input/event_latch.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"

namespace harlo {
namespace {

std::string counted(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

std::string buildReportText(const BuildResult& build, const std::vector<ProjectProblem>& checked) {
  std::vector<ProjectProblem> all = build.problems;
  all.insert(all.end(), checked.begin(), checked.end());
  std::string text;
  for (const ProjectProblem& p : all) text += problemText(p);
  text += (build.built ? "made " + build.game : std::string("nothing made: the game plays as it was")) + "; " +
          counted(countProblems(all, ProblemSeverity::error), "error") + ", " +
          counted(countProblems(all, ProblemSeverity::warning), "warning") + ", " +
          counted(countProblems(all, ProblemSeverity::note), "note") + "\n";
  return text;
}

bool makeWatchedGame(CommandLine& line, std::string& error) {
  const std::string project = line.gameDir.empty() ? "." : line.gameDir;
  if (!isProjectFolder(project)) {
    error = "the project folder " + project + " holds no " + projectScriptName;
    return false;
  }
  BuildRequest request;
  request.project = project;
  const BuildResult build = buildProject(request);
  const std::vector<ProjectProblem> checked = build.built ? checkBuiltGame(build) : std::vector<ProjectProblem>{};
  const std::string report = buildReportText(build, checked);
  std::fputs(report.c_str(), stderr);
  line.project = build.project;
  line.gameDir = build.game;
  if (!gameFolderHasScript(line.gameDir)) {
    error = "no game could be made from " + project;
    return false;
  }
  return true;
}

ReloadPlan planReload(const std::vector<uint8_t>& old, const std::vector<uint8_t>& fresh, int32_t position,
                      const std::vector<int32_t>& labelOffsets) {
  const auto differ = std::mismatch(old.begin(), old.end(), fresh.begin(), fresh.end());
  const size_t changed = static_cast<size_t>(differ.first - old.begin());
  // The script up to the reader's place is the same: the same stop again.
  if (position >= 0 && changed >= static_cast<size_t>(position)) return {ReloadPoint::sameStop, position};
  // Else the nearest label whose line stands wholly above the change; a
  // label's offset is the start of the line after its own.
  int32_t best = -1;
  for (const int32_t offset : labelOffsets)
    if (offset >= 0 && static_cast<size_t>(offset) <= changed) best = std::max(best, offset);
  if (best < 0) return {ReloadPoint::top, 0};
  return {ReloadPoint::label, best};
}

bool reloadRunningGame(bool soundsChanged) {
  const std::vector<uint8_t> old = scriptSnapshot();
  const int32_t position = scriptPosition();
  uint8_t record[slotFileSize];
  makeSlotRecord(record);
  std::string music = slotName(slotMidi) ? slotName(slotMidi) : "";
  if (!reopenGameFiles(soundsChanged)) return false;
  std::vector<int32_t> labels;
  for (int i = 0; i < labelCount(); ++i) labels.push_back(labelOffset(i));
  const ReloadPlan plan = planReload(old, scriptSnapshot(), position, labels);
  if (plan.point == ReloadPoint::sameStop) {
    applySlotRecord(record, sizeof record);
  } else {
    // Read on from the place, with the flags and the pictures as they are.
    clearChoices();
    setScriptPosition(plan.offset);
    stepScript();
    markWholeSceneDirty();
  }
  // Sounds that go on as they were are not started again.
  if (!soundsChanged) {
    clearSlot(slotWave);
    if (music == (slotName(slotMidi) ? slotName(slotMidi) : "")) clearSlot(slotMidi);
  }
  updateScene(eventTransitionEnd);
  mainWindow()->repaintNow();
  return true;
}

}  // namespace harlo
