#pragma once
// The bitmap loader as the system describes it, a pixel at a time: three
// readByte calls and one setPixel per pixel, every pixel of the picture read.
// The tests and the loader's fuzz target hold the real loader against it; it
// takes as long as the header's dimensions say, so callers keep them small.
#include <climits>
#include <cstdint>

#include "archive/member_stream.h"
#include "gfx/surface.h"

namespace harlo::test {

inline int32_t bitmapField(const uint8_t* header, int at) {
  return static_cast<int32_t>(header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
                              static_cast<uint32_t>(header[at + 3]) << 24);
}

inline bool referenceLoad(Surface* surface, int x, int y, MemberStream* stream) {
  if (!stream) return false;
  uint8_t header[54];
  readBytes(stream, header, 14, 14);
  readBytes(stream, header + 14, 40, 40);
  if (header[0] != 66 || header[1] != 77) return false;
  const int width = bitmapField(header, 18), height = bitmapField(header, 22);
  const int64_t padding = (int64_t{width} * 3) % 4 == 0 ? 0 : 4 - (int64_t{width} * 3) % 4;
  for (int64_t n = int64_t{height} - 1; n >= 0; --n) {
    for (int i = 0; i < width; ++i) {
      const int blue = readByte(stream), green = readByte(stream), red = readByte(stream);
      // A position beyond the range of int is outside every surface.
      const int64_t px = int64_t{x} + i, py = y + n;
      if (px >= INT_MIN && px <= INT_MAX && py >= INT_MIN && py <= INT_MAX)
        setPixel(surface, static_cast<int>(px), static_cast<int>(py), red, green, blue);
    }
    for (int64_t p = 0; p < padding; ++p) readByte(stream);
  }
  return true;
}

}  // namespace harlo::test
