#pragma once
// Files of the game folder as whole byte strings.
//
// Saved games and the persistent flags must survive a crash or a full disk in the
// middle of a write, and a symbolic link planted at their name must never be
// written through. replaceFile writes a new file beside the old one, flushes it to
// the disk and renames it over the old name: the old file stays whole until the
// new one is complete, and rename replaces a link itself, not what it points to.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

// Writes `size` bytes to `path` by replacing the file. Returns true when the new
// file is in place; on failure the old file (if any) is left as it was and the
// temporary file is removed.
bool replaceFile(const std::string& path, const void* data, size_t size);

// A regular file held open for reads at any position (the archives, for the whole
// run). Opening never blocks: a named pipe or a device planted at the name is
// refused at once, as is a folder.
struct ReadOnlyFile {
  int descriptor = -1;
  int64_t length = 0;  // the size when it was opened
};

// Opens `path` for reading when it is a regular file; false otherwise (`file`
// is then closed).
bool openReadOnly(const std::string& path, ReadOnlyFile& file);
void closeReadOnly(ReadOnlyFile& file);
// Reads up to `size` bytes from `offset`; returns how many arrived (fewer at the
// end of the file or on a read error).
size_t readAt(const ReadOnlyFile& file, int64_t offset, void* buffer, size_t size);
// The first position at or after `offset` where the file may hold data: the
// bytes in between are a hole and read as zeros. `offset` itself when the file
// system cannot tell; the file's length when nothing but a hole follows.
int64_t nextDataAt(const ReadOnlyFile& file, int64_t offset);

// Reads at most `limit` bytes of `path` into `bytes`. Returns false when the file
// cannot be opened or is not a regular file (a folder, a device), leaving `bytes`
// empty.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit = SIZE_MAX);

}  // namespace harlo
