/*
 * Ties each slot's save file to its picture through a hash of the record. Saving stores the hash
 * with the thumbnail, and reading a summary hashes the file's bytes and passes that to
 * readThumbnail.
 */
#include "shell/reader/player_slots.h"

#include <vector>

#include "platform/core/text_decoding.h"
#include "save/save_slots.h"
#include "scene/presenter_resources.h"
#include "shell/save_reports.h"

namespace harlo {
namespace {

bool validSlot(int n) { return n >= 1 && n <= playerSlotCount; }

}  // namespace

// Has no range check of its own; the callers here test validSlot first.
std::string playerSlotFileName(int n) {
  if (n == quickSlot) return quickSlotFileName;
  return slotFileName(n);
}

std::string thumbnailFileName(int n) {
  if (!validSlot(n)) return {};
  return n == quickSlot ? "harlo-thumb-quick" : "harlo-thumb" + std::to_string(n);
}

bool saveSlotWithThumbnail(int n) {
  if (!validSlot(n) || !saveSlotAndReport(n).written()) return false;
  // The picture is made from the record as written, so that it names exactly
  // the bytes of the file.
  uint8_t record[slotFileSize];
  // This builds the record a second time, so nothing that goes into it may change after the save
  // above, or the hash would differ from the file's.
  makeSlotRecord(record);
  writeThumbnail(thumbnailFileName(n).c_str(),
                 makeThumbnail(presenterResources().screen, slotRecordHash(record, slotFileSize)));
  return true;
}

bool loadPlayerSlot(int n) {
  if (!validSlot(n)) return false;
  return loadSlotFile(playerSlotFileName(n).c_str());
}

// An invalid slot or unreadable file gives the default summary, with saved false. A failed
// thumbnail read leaves saved true.
SlotSummary readSlotSummary(int n) {
  SlotSummary summary;
  if (!validSlot(n)) return summary;
  const std::string name = playerSlotFileName(n);
  std::vector<uint8_t> record;
  if (!readSlotFile(name.c_str(), record)) return summary;
  summary.saved = true;
  slotFileSavedAt(name.c_str(), summary.savedAt);
  const std::string row = slotRecordFirstRow(record.data());
  summary.firstRow = shiftJisToUtf8(row.data(), row.size());
  summary.hasThumbnail = readThumbnail(thumbnailFileName(n).c_str(), slotRecordHash(record.data(), record.size()),
                                       summary.thumbnail);
  return summary;
}

}  // namespace harlo
