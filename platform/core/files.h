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

// Reads at most `limit` bytes of `path` into `bytes`. Returns false when the file
// cannot be opened or is not a regular file (a folder, a device), leaving `bytes`
// empty.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit = SIZE_MAX);

}  // namespace harlo
