#pragma once
// A scratch file ("temp", where the saves go): written as a new file and renamed
// over the name, so a symbolic or hard link planted at the name is replaced, never
// written through. Unlike replaceFile it does not wait for the disk: the file is
// rewritten on every start of a piece and worthless after a crash.
#include <cstddef>
#include <cstdint>

namespace harlo {

bool writeScratchFile(const char* name, const uint8_t* data, size_t size);

}  // namespace harlo
