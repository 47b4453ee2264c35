#include "shell/last_close_note.h"

#include <cstdio>

#include "platform/core/files.h"
#include "platform/core/folders.h"

namespace harlo {
namespace {

constexpr const char* noteFileName = "last-close";
constexpr size_t noteLimit = 64 * 1024;

std::string folderOfNote(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

std::string lastCloseNotePath() {
  const std::string base = userBaseFolder("XDG_STATE_HOME", ".local/state");
  return base.empty() ? base : base + "/harlo/" + noteFileName;
}

void keepForNextStart(const std::vector<std::string>& notices) {
  const std::string path = lastCloseNotePath();
  if (notices.empty() || path.empty() || !makeFolder(folderOfNote(path)).written()) return;
  // After notes of an earlier close that no start has shown yet, cut to the
  // bound from the front: the newest are the ones to keep.
  mergeIntoFile(path, path, noteLimit, [&](const std::vector<uint8_t>& kept) {
    std::string text(kept.begin(), kept.end());
    for (const std::string& notice : notices) text += (text.empty() ? "" : "\n") + notice;
    if (text.size() > noteLimit) text.erase(0, text.size() - noteLimit);
    return std::vector<uint8_t>(text.begin(), text.end());
  });
}

std::string takeLastCloseNote() {
  const std::string path = lastCloseNotePath();
  if (path.empty()) return {};
  removeReplacementLeftovers(folderOfNote(path), {noteFileName});
  std::vector<uint8_t> bytes;
  if (readWholeFile(path, bytes, noteLimit) != ReadOutcome::read) return {};
  std::remove(path.c_str());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace harlo
