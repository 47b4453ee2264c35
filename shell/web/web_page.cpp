// The page's way in: the functions its JavaScript (web/page.js) calls, each
// a thin turn of the page's arguments into the host's calls (web_host.h).
#include <emscripten.h>

#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "platform/core/files.h"
#include "platform/core/save_location.h"
#include "save/save_slots.h"
#include "script/flags.h"
#include "shell/reader/seen_text.h"
#include "shell/web/web_host.h"
#include "shell/web/web_menus.h"

namespace {

// A string handed back to the page stays valid until the next such call.
const char* handBack(std::string text) {
  static std::string kept;
  kept = std::move(text);
  return kept.c_str();
}

std::string gameFolder;  // of the game last started

// The saves the page takes from the player's files, with the size each must
// have (0: any size up to the limit; the reader checks the seen text itself).
struct SaveName {
  const char* name;
  size_t size;
};
constexpr size_t seenTextLimit = size_t{16} << 20;

bool importable(const std::string& name, size_t size) {
  const SaveName names[] = {{"sal1", harlo::slotFileSize}, {"sal2", harlo::slotFileSize},
                            {"sal3", harlo::slotFileSize}, {"sal4", harlo::slotFileSize},
                            {"sal5", harlo::slotFileSize}, {"sag", harlo::persistentBlockSize},
                            {harlo::seenFileName, 0}};
  for (const SaveName& known : names)
    if (name == known.name) return known.size == 0 ? size <= seenTextLimit : size == known.size;
  return false;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int harloStartGame(const char* folder) {
  gameFolder = folder;
  return static_cast<int>(harlo::startWebGame(gameFolder));
}

EMSCRIPTEN_KEEPALIVE void harloStopGame() { harlo::stopWebGame(); }

EMSCRIPTEN_KEEPALIVE void harloUseVirtualClock(int on) { harlo::webPage().virtualClock = on != 0; }

EMSCRIPTEN_KEEPALIVE void harloKey(int down, const char* code, int alt, int repeat) {
  harlo::webKey(down != 0, code, alt != 0, repeat != 0);
}

EMSCRIPTEN_KEEPALIVE void harloPointer(int kind, double x, double y, double scale) {
  harlo::webPointer(static_cast<harlo::PointerAction>(kind), x, y, scale);
}

EMSCRIPTEN_KEEPALIVE void harloWheel(double deltaY, int deltaMode) { harlo::webWheel(deltaY, deltaMode); }

EMSCRIPTEN_KEEPALIVE void harloFocusLost() { harlo::webFocusLost(); }

EMSCRIPTEN_KEEPALIVE void harloCommand(int command) { harlo::webCommand(command); }

EMSCRIPTEN_KEEPALIVE const char* harloMenus() { return handBack(harlo::webMenusJson()); }

EMSCRIPTEN_KEEPALIVE void harloMenuChoice(const char* id) { harlo::webMenuChoice(id); }

EMSCRIPTEN_KEEPALIVE void harloPieceEnded(uint32_t generation) { harlo::webPieceEnded(generation); }

EMSCRIPTEN_KEEPALIVE void harloModalClosed() { harlo::webModalClosed(); }

EMSCRIPTEN_KEEPALIVE void harloWake() { harlo::webWake(); }

EMSCRIPTEN_KEEPALIVE void harloAdvanceClock(double ms) {
  harlo::advanceClock(ms <= 0 ? 0 : ms >= 4.0e9 ? 4000000000u : static_cast<uint32_t>(ms));
}

EMSCRIPTEN_KEEPALIVE const char* harloStatus() { return handBack(harlo::webStatus()); }

// The save folder of the game, where the page finds the files to download.
EMSCRIPTEN_KEEPALIVE const char* harloSaveFolder() { return handBack(harlo::saveFolderInUse()); }

// Takes a save file the player chose (one of the native player's own files,
// byte for byte): the game is closed first, so that its own last write of
// "sag" comes before, then started again with it. 0 taken; 1 not a save of
// this player (name or size); 2 it could not be written.
EMSCRIPTEN_KEEPALIVE int harloImportSave(const char* name, const uint8_t* bytes, size_t size) {
  if (!importable(name, size)) return 1;
  const bool running = harlo::webPage().running;
  harlo::stopWebGame();
  const bool written = harlo::writeSavedFile(name, bytes, size).written();
  if (running && !gameFolder.empty()) harlo::startWebGame(gameFolder);
  return written ? 0 : 2;
}

// What the page tells of the game's archives before it plays: those missing,
// and those whose members are not all gzip files lying wholly inside the file
// (a cut or damaged archive, or something else under its name: the engine
// would show or play nothing of them), one line each; "" when all is well.
EMSCRIPTEN_KEEPALIVE const char* harloGameProblems() {
  struct Archive {
    const char* name;
    const char* holds;
  };
  const Archive archives[] = {{"ga", "絵"}, {"wa", "音と音楽"}, {"fa", "顔"}};
  std::string problems;
  for (const Archive& archive : archives) {
    const std::string what = std::string("「") + archive.name + "」（" + archive.holds + "）";
    if (!harlo::entryExists(archive.name)) {
      problems += what + "がありません。\n";
      continue;
    }
    harlo::ArchiveIndex* index = harlo::openArchive(archive.name);
    bool whole = index != nullptr;
    int members = 0;
    for (int i = 0; whole && i < harlo::memberCount(index); ++i) {
      if (harlo::memberNameLength(index, i) == 0) continue;  // the blocks that end a tar file
      ++members;
      const int64_t at = harlo::memberDataOffset(index, i);
      uint8_t magic[2] = {0, 0};
      whole = at + harlo::memberSize(index, i) <= index->file.length &&
              harlo::readAt(index->file, at, magic, 2) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    }
    harlo::closeArchive(index);
    if (!whole || members == 0) problems += what + "が壊れていて読めません。\n";
  }
  return handBack(problems);
}

}  // extern "C"
