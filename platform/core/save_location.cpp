/*
 * Turns the bare names of saved files into paths, from one shared record of where this game's
 * saves go. chooseSaveLocation fills that record from the working directory, so it must run while
 * that is still the game folder and before the first save is looked up. The read, write and folder
 * functions then only consult the record. An empty saveFolder stands for bare names in the working
 * directory.
 */
#include "platform/core/save_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace harlo {
namespace {

SaveLocation location;

// Every name the player writes in the save folder (the game's own, the seen
// text, the music's own scratch name, the player's own slot and the slots'
// pictures: shell/save_reports.h, shell/reader/player_slots.h) and the probe
// of the writability test: the new files of these (NAME.new-XXXXXX) are ours
// to clear.
const std::vector<std::string> writtenNames = {
    "sal1",         "sal2",         "sal3",         "sal4",         "sal5",         "sag",
    "temp",         "harlo-seen",   "harlo-temp",   "harlo-quick",  "harlo-thumb1", "harlo-thumb2",
    "harlo-thumb3", "harlo-thumb4", "harlo-thumb5", "harlo-thumb-quick", writeProbeName};

// Counted in bytes, not characters. Another value would rename the folders of games whose names
// are longer, and their saves would no longer be found.
constexpr size_t longestName = 48;

std::string canonicalWorkingDirectory() {
  char resolved[PATH_MAX];
  if (::realpath(".", resolved)) return resolved;
  if (::getcwd(resolved, sizeof resolved)) return resolved;
  return ".";
}

// HOME counts only when absolute; the password database comes next, and "/" last.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return "/";
}

// The length of the UTF-8 character that starts at `at`, or 0 when the bytes
// there are no well-formed character beyond ASCII.
size_t utf8Length(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  uint32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
  // bytes. E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
  uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates, and values past the last
  // code point (F4 90 80 80 gives 0x110000).
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool keptAscii(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
         c == '.';
}

std::string baseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

SaveLocation& saveLocation() { return location; }

void resetSaveLocation() { location = SaveLocation{}; }

std::string safeFolderName(const std::string& baseName) {
  std::string name;
  for (size_t at = 0; at < baseName.size();) {
    const unsigned char c = static_cast<unsigned char>(baseName[at]);
    size_t length = 1;
    std::string piece(1, '_');
    if (keptAscii(c)) {
      piece.assign(1, static_cast<char>(c));
    } else if (c >= 0x80 && (length = utf8Length(baseName, at)) > 0) {
      piece = baseName.substr(at, length);
    } else {
      // utf8Length has set this to 0 for a malformed byte; without the 1 the loop would never
      // advance.
      length = 1;
    }
    // A piece goes in whole or not at all: at 47 bytes a three-byte character ends the name there.
    if (name.size() + piece.size() > longestName) break;
    name += piece;
    at += length;
  }
  if (name.empty()) return "game";
  if (name[0] == '.') name[0] = '_';
  return name;
}

std::string folderHash(const std::string& canonicalPath) {
  uint32_t hash = 2166136261u;
  // The bytes must be unsigned: a sign-extended one from 0x80 up would change the upper bits and
  // so the hash.
  for (unsigned char c : canonicalPath) {
    hash ^= c;
    hash *= 16777619u;
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
  return digits;
}

std::string userSaveFolder(const std::string& gameFolder) {
  const char* data = std::getenv("XDG_DATA_HOME");
  // The base directory rules ignore a relative XDG_DATA_HOME.
  const std::string base = data && *data == '/' ? data : homeFolder() + "/.local/share";
  return base + "/harlo/saves/" + safeFolderName(baseNameOf(gameFolder)) + "-" + folderHash(gameFolder);
}

bool systemSoftwareFolder(const std::string& canonicalPath) {
  // The root must end at a path boundary: "/usr/games/x" matches, while "/usrlocal" has 'l' where
  // the slash should be and does not.
  for (const std::string root : {"/usr", "/opt"}) {
    if (canonicalPath.compare(0, root.size(), root) == 0 &&
        (canonicalPath.size() == root.size() || canonicalPath[root.size()] == '/'))
      return true;
  }
  return false;
}

void chooseSaveLocation(const std::string& forcedFolder) {
  location = SaveLocation{};
  location.gameFolder = canonicalWorkingDirectory();
  // Probed only where it may be written: root's probe would succeed anywhere.
  const bool system = systemSoftwareFolder(location.gameFolder);
  // A relative forced folder would land inside the game folder, so for a system game it is passed
  // over and the user folder is taken. When neither branch applies, the fresh record already means
  // the game folder.
  if (!forcedFolder.empty() && (forcedFolder[0] == '/' || !system)) {
    location.kind = SaveFolderKind::forced;
    location.saveFolder = forcedFolder[0] == '/' ? forcedFolder : location.gameFolder + "/" + forcedFolder;
  } else if (system || !folderWritable(".")) {
    location.kind = SaveFolderKind::userFolder;
    location.saveFolder = userSaveFolder(location.gameFolder);
  }
  removeReplacementLeftovers(location.saveFolder.empty() ? "." : location.saveFolder, writtenNames);
}

std::string saveFolderInUse() {
  if (!location.saveFolder.empty()) return location.saveFolder;
  return location.gameFolder.empty() ? canonicalWorkingDirectory() : location.gameFolder;
}

// The entry is looked for at each call, so reads move to the save folder as soon as a first save
// stands there.
std::string savedFileToRead(const char* name) {
  if (location.saveFolder.empty()) return name;
  std::string own = location.saveFolder + "/" + name;
  return entryExists(own) ? own : std::string(name);
}

std::string savedFileToWrite(const char* name) {
  return location.saveFolder.empty() ? std::string(name) : location.saveFolder + "/" + name;
}

WriteResult makeSaveFolder() {
  // Bare names go to the working directory, which needs no making.
  if (location.saveFolder.empty()) return {};
  return makeFolder(location.saveFolder);
}

WriteResult writeSavedFile(const char* name, const void* data, size_t size) {
  const WriteResult folder = makeSaveFolder();
  if (!folder.written()) return folder;
  return replaceFile(savedFileToWrite(name), data, size);
}

// Source and target can differ: the first merge may start from the file in the game folder, yet
// the result goes to the save folder and the original stays untouched.
WriteResult mergeSavedFile(const char* name, size_t limit, const FileMerge& merge) {
  const WriteResult folder = makeSaveFolder();
  if (!folder.written()) return folder;
  return mergeIntoFile(savedFileToWrite(name), savedFileToRead(name), limit, merge);
}

}  // namespace harlo
