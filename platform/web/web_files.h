#pragma once
// The page's file system (emscripten's, in memory, with /data kept in the
// browser's IndexedDB by the page) as the player's files need it.
#include <string>
#include <vector>

namespace harlo {

// Before the first file is written: the browser's C library starts with a
// umask that takes every permission away, and its file system enforces them,
// so saves written so could not be read back.
void prepareWebFiles();

// What stands at `paths` now (kind, size, time of change, identity), in one
// string: a change means something was written there that must be made to
// last.
std::string filesSignature(const std::vector<std::string>& paths);

}  // namespace harlo
