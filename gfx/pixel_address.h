#pragma once
// Where a pixel lives in a surface's buffer; for the gfx files that work on the
// pixel memory directly. Callers have checked that (x, y) lies inside.
#include <cstddef>
#include <cstdint>

#include "gfx/surface.h"

namespace harlo {

// First byte (blue) of pixel (x, y), y counted from the top.
inline uint8_t* pixelAt(const Surface* surface, int x, int y) {
  const size_t row = static_cast<size_t>(surface->height - 1 - y);
  return surface->pixels + (row * static_cast<size_t>(surface->stride) + static_cast<size_t>(x)) * 3;
}

}  // namespace harlo
