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

std::string buildReportText(const BuildResult& build) {
  return projectFindingsText(build, nullptr, "") +
         (build.built ? "made " + build.game : std::string("nothing made: the game plays as it was")) + "; " +
         projectTotalsText(build, nullptr) + "\n";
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
  std::fputs(buildReportText(build).c_str(), stderr);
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
  int best = -1;
  for (size_t i = 0; i < labelOffsets.size(); ++i) {
    const int32_t offset = labelOffsets[i];
    if (offset >= 0 && static_cast<size_t>(offset) <= changed && (best < 0 || offset > labelOffsets[best]))
      best = static_cast<int>(i);
  }
  if (best < 0) return {ReloadPoint::top, 0};
  return {ReloadPoint::label, labelOffsets[static_cast<size_t>(best)], best};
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
    // Read on from the label as a jump to it would, with the flags and the
    // pictures as they are. This is not --start-at's start (StartPoint,
    // script/start_point.h), though both move to a label through the engine's
    // jump: that one is taken once, as the driver starts on a clean scene with
    // the command line's flags, and names its label, so the first label of
    // the name is meant; this one comes in the middle of a reading whose flags
    // and scene stay, picks its label by place (a name defined twice is
    // another label the second time), and must end what the old reading left
    // pending (the choices offered, the wait running) and step at once, as no
    // start follows that would.
    clearChoices();
    mainWindow()->killTimer(waitTimer);
    if (plan.point == ReloadPoint::label)
      jumpToLabelAt(plan.label);
    else
      setScriptPosition(0);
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
