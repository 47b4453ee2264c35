#include "shell/save_reports.h"

#include <cstdint>

#include "platform/core/save_location.h"
#include "shell/window_host.h"
#include "save/save_slots.h"
#include "scene/game_driver.h"
#include "script/flags.h"

namespace harlo {
namespace {

struct SaveReports {
  uint32_t flagWritesSeen;  // persistentBlockWrites().tries when last looked at
  bool flagFailureTold;     // a failed write of "sag" was told since the last that worked
};

SaveReports reports{};

std::string whereAndWhy(const WriteResult& result) {
  return "\n保存先: " + saveFolderInUse() + "\n理由: " + writeFailureReason(result);
}

void tellFlagWrites(bool final) {
  const PersistentBlockWrites& writes = persistentBlockWrites();
  if (writes.tries == reports.flagWritesSeen) return;
  reports.flagWritesSeen = writes.tries;
  if (!writes.last.failed()) {
    reports.flagFailureTold = false;
    return;
  }
  if (reports.flagFailureTold && !final) return;
  reports.flagFailureTold = true;
  windowHost()->showSaveFailure(flagsFailureText(writes.last).c_str());
}

}  // namespace

std::string slotFailureText(int n, const WriteResult& result) {
  const std::string what = n == quickSlot ? "クイックセーブできませんでした。"
                                          : "セーブ" + std::to_string(n) + "に保存できませんでした。";
  return what + whereAndWhy(result) + "\nこのスロットのそれまでのセーブはそのまま残っています。";
}

std::string flagsFailureText(const WriteResult& result) {
  return "ゲームをまたいで残る記録（sag）を保存できませんでした。" + whereAndWhy(result);
}

std::string slotSavedText(int n) {
  return n == quickSlot ? "クイックセーブしました" : "セーブ" + std::to_string(n) + "に保存しました";
}

WriteResult saveSlotAndReport(int n) {
  const WriteResult result = n == quickSlot ? saveSlotFile(quickSlotFileName) : saveSlot(n);
  if (result.written()) {
    windowHost()->showSaveNote(n, slotSavedText(n).c_str());
  } else if (result.failed()) {
    windowHost()->showSaveFailure(slotFailureText(n, result).c_str());
  }
  return result;
}

void writeChangedFlags() {
  if (engineRunning() && persistentBlockChanged()) writePersistentBlock();
  tellFlagWrites(false);
}

void reportFinalFlagsWrite() { tellFlagWrites(true); }

void resetSaveReports() { reports = SaveReports{}; }

}  // namespace harlo
