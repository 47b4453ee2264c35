/*
 * Turns the outcome of slot, flag and music scratch writes into Japanese messages and hands them
 * to the window host. A slot save is reported straight from its WriteResult. Flag and scratch
 * writes are found by polling: tellFlagWrites and tellScratchWrites compare a running counter with
 * the value last noted in the shared reports, and return when the two match. The same struct
 * remembers what was already told, so a repeated failure does not repeat its message.
 */
#include "shell/save_reports.h"

#include <cstdint>

#include "platform/core/save_location.h"
#include "shell/window_host.h"
#include "save/save_slots.h"
#include "scene/game_driver.h"
#include "script/flags.h"
#include "sound/midi_player.h"

namespace harlo {
namespace {

// Sizes noticeTold, which is indexed by the WriteNotice value: the last one, tempIsFolder, is 3,
// so a new enumerator needs this raised too.
constexpr int noticeKinds = 4;

struct SaveReports {
  uint32_t flagWritesSeen;  // persistentBlockWrites().tries when last looked at
  bool flagFailureTold;     // a failed write of "sag" was told since the last that worked
  uint32_t scratchWritesSeen;  // midiScratch().writes when last looked at
  bool noticeTold[noticeKinds];
};

SaveReports reports{};

// The save goes to the user's own folder, where no slot stands yet.
bool firstSaveInOwnFolder() {
  // In any other folder there is nothing to explain, so the slots are not looked at.
  if (saveLocation().kind != SaveFolderKind::userFolder) return false;
  for (int slot = 1; slot <= slotFiles; ++slot)
    if (slotInSaveFolder(slot)) return false;
  return true;
}

std::string whereAndWhy(const WriteResult& result) {
  return "\n保存先: " + saveFolderInUse() + "\n理由: " + writeFailureReason(result);
}

// `final` lets a failure through although one was already told, but only when a write was tried
// since the last look.
void tellFlagWrites(bool final) {
  const PersistentBlockWrites& writes = persistentBlockWrites();
  if (writes.tries == reports.flagWritesSeen) return;
  // Noted before the outcome is judged, so one attempt is judged once: with tries at 3 and 2 seen,
  // this call handles it and the next returns above.
  reports.flagWritesSeen = writes.tries;
  // A write that failed with the flags a file already holds loses nothing:
  // the next start reads the same.
  if (!persistentBlockLost()) {
    // Flags that are not lost end the run of failures, so the next loss is told again.
    reports.flagFailureTold = false;
    return;
  }
  if (reports.flagFailureTold && !final) return;
  reports.flagFailureTold = true;
  windowHost()->showSaveFailure(flagsFailureText(writes.last, final).c_str());
}

}  // namespace

std::string slotFailureText(int n, const WriteResult& result) {
  const std::string what = n == quickSlot ? "クイックセーブできませんでした。"
                                          : "セーブ" + std::to_string(n) + "に保存できませんでした。";
  return what + whereAndWhy(result) + "\nこのスロットのそれまでのセーブはそのまま残っています。";
}

std::string flagsFailureText(const WriteResult& result, bool final) {
  return "クリア情報（見たエンディングなど、次に遊ぶときにも残る記録）を保存できませんでした。" +
         std::string(final ? "\n今回のクリア情報は、次に遊ぶときには残っていません。"
                           : "\n次に記録が変わったときと、ゲームを終えるときに、もう一度保存を試します。") +
         whereAndWhy(result);
}

std::string slotSavedText(int n) {
  return n == quickSlot ? "クイックセーブしました" : "セーブ" + std::to_string(n) + "に保存しました";
}

std::string saveFolderText(bool first) {
  const bool own = saveLocation().kind == SaveFolderKind::userFolder;
  const std::string why = "（ゲームのフォルダには書き込めないか、システムに入れられたゲームなので、あなた専用のフォルダです）";
  // This branch gives the reason without checking the folder's kind, so `first` must be passed
  // only when the saves go to the user's own folder.
  if (first)
    return "このゲームのセーブは、ゲームのフォルダではなく次のフォルダに保存されます。\n" + saveFolderInUse() + "\n" + why +
           "\n表示 → セーブの保存先 で、いつでも確かめられます。";
  return "このゲームのセーブは次のフォルダにあります。\n" + saveFolderInUse() + (own ? "\n" + why : std::string());
}

std::string seenFailureText(const WriteResult& result) {
  return "既読の記録（harlo-seen）を保存できませんでした。" + whereAndWhy(result) +
         "\n既読スキップは、この回に読んだ文章を次の回には覚えていません。";
}

std::string seenBlockedText(const std::string& path) {
  return "既読の記録を残せません: harlo-seen の名前に、ファイルでないもの（フォルダなど）があります。\n場所: " + path +
         "\n既読スキップは、この回に読んだ文章だけを覚えています。";
}

std::string scratchFailureText(const std::string& path, const WriteResult& result) {
  return "音楽の一時ファイル（" + path + "）を書けませんでした。" + whereAndWhy(result) + "\n音楽は鳴りません。";
}

std::string tempFolderText(const std::string& path) {
  return "temp の名前にフォルダがあるので、音楽の一時ファイルは harlo-temp に書きます。\n場所: " + path;
}

void tellWriteNotice(WriteNotice kind, const std::string& utf8Text) {
  bool& told = reports.noticeTold[static_cast<int>(kind)];
  if (told) return;
  // Set before the host is called, so a call made again while the notice is being shown returns at
  // once.
  told = true;
  windowHost()->showWriteNotice(utf8Text.c_str());
}

void tellScratchWrites() {
  const MidiScratch& scratch = midiScratch();
  if (scratch.writes == reports.scratchWritesSeen) return;
  reports.scratchWritesSeen = scratch.writes;
  // Independent of the write's outcome: one call can give both this notice and the failure below.
  if (scratch.tempIsFolder) tellWriteNotice(WriteNotice::tempIsFolder, tempFolderText(saveFolderInUse()));
  if (scratch.lastWrite.failed())
    tellWriteNotice(WriteNotice::musicScratchFailed, scratchFailureText(scratch.path, scratch.lastWrite));
}

WriteResult saveSlotAndReport(int n) {
  // Must be asked before saving, since the new file would itself make a slot stand there and the
  // answer would be false.
  const bool first = firstSaveInOwnFolder();
  const WriteResult result = n == quickSlot ? saveSlotFile(quickSlotFileName) : saveSlot(n);
  if (result.written()) {
    windowHost()->showSaveNote(n, slotSavedText(n).c_str());
    if (first) windowHost()->showSaveFolder((slotSavedText(n) + "。\n\n" + saveFolderText(true)).c_str());
  } else if (result.failed()) {
    windowHost()->showSaveFailure(slotFailureText(n, result).c_str());
  }
  // A result neither written nor failed reaches the caller without any message.
  return result;
}

void writeChangedFlags() {
  if (engineRunning() && persistentBlockChanged()) writePersistentBlock();
  // Called even when nothing was written just now, so a write tried elsewhere since the last tick
  // is reported too.
  tellFlagWrites(false);
}

void reportFinalFlagsWrite() { tellFlagWrites(true); }

// The seen counts return to 0 as well, so a counter already above 0 is looked at afresh on the
// next call.
void resetSaveReports() { reports = SaveReports{}; }

}  // namespace harlo
