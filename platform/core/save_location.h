#pragma once
// Where the files a game writes go: the five slots "sal1" to "sal5", the
// persistent flags "sag" and the music's scratch file "temp". Decided once at
// start (chooseSaveLocation); the slot, flag and music code ask here for the
// names they read and write and never build paths themselves.
//
// The save folder is, in this order:
//   1. a folder forced by --save-dir or the saveFolder setting (a relative one
//      is taken from the game folder, except for a game of the system's, below);
//   2. the game folder itself, when a file can really be made there (the games
//      and their tools expect their saves beside them) and it is not a folder
//      of the system's software: /usr (with /usr/local) and /opt, which the
//      file system's layout keeps read-only and only package managers and
//      installers write, so that removing the software leaves nothing behind;
//      a game there is never written, not even by root;
//   3. otherwise the user's own folder for this game,
//      $XDG_DATA_HOME/harlo/saves/NAME-HASH (XDG_DATA_HOME defaults to
//      ~/.local/share), so that a game on a read-only disk, or installed by the
//      system, still saves.
//
// NAME is the game folder's base name made safe for a file name: ASCII letters,
// digits, '-', '_' and '.' and whole UTF-8 characters beyond ASCII are kept,
// every other byte becomes '_', a leading '.' becomes '_', it is cut to at most
// 48 bytes at a character boundary, and an empty name is "game". HASH keeps two
// games of the same name apart: the 32-bit FNV-1a hash (offset basis 2166136261,
// prime 16777619) of the bytes of the game folder's canonical path (realpath,
// without a trailing slash), as 8 lowercase hexadecimal digits. Both must stay as
// they are, or players lose sight of their saves.
//
// Reading: a name is read from the save folder when an entry stands there, else
// from the game folder, so saves that came with a game copied from a disc are
// still loaded until the first save replaces them in the save folder.
//
// At start the save folder is cleared of the new files an interrupted write left
// (NAME.new-XXXXXX of the names the player writes there, see
// platform/core/files.h), and of nothing else: not of a new file that another
// player on the same game is writing. Until chooseSaveLocation runs (unit tests), everything is in the working
// directory under its bare name.
#include <cstddef>
#include <string>

#include "platform/core/files.h"

namespace harlo {

enum class SaveFolderKind : uint8_t { gameFolder, userFolder, forced };

struct SaveLocation {
  SaveFolderKind kind = SaveFolderKind::gameFolder;
  std::string gameFolder;  // canonical path of the game folder; "" until chosen
  std::string saveFolder;  // absolute path, or "" while the game folder is written by bare names
};

SaveLocation& saveLocation();
// Back to the game folder by bare names (tests).
void resetSaveLocation();

// Decides where saves go for the game in the working directory, `forcedFolder`
// winning when it is not empty, and clears leftovers there.
void chooseSaveLocation(const std::string& forcedFolder);

// Whether a canonical path lies in the system's software: /usr or /opt, or
// anything in them.
bool systemSoftwareFolder(const std::string& canonicalPath);
// The per-user folder of the game whose canonical path is `gameFolder`.
std::string userSaveFolder(const std::string& gameFolder);
// NAME of the per-user folder for a folder's base name.
std::string safeFolderName(const std::string& baseName);
// HASH of the per-user folder, for a canonical path.
std::string folderHash(const std::string& canonicalPath);

// The folder in use, as an absolute path (for messages and the runner's state).
std::string saveFolderInUse();
// The path `name` is read from.
std::string savedFileToRead(const char* name);
// The path `name` is written to.
std::string savedFileToWrite(const char* name);
// Makes the save folder when it is missing (the per-user folder is made only
// when something is first written).
WriteResult makeSaveFolder();
// Writes `name` in the save folder by replacing it whole (replaceFile).
WriteResult writeSavedFile(const char* name, const void* data, size_t size);
// Writes `name` in the save folder with what `merge` makes of the bytes it is
// read from now (mergeIntoFile), so that two players on one game keep each
// other's writes.
WriteResult mergeSavedFile(const char* name, size_t limit, const FileMerge& merge);

}  // namespace harlo
