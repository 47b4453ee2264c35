// Rectangle copies between surfaces, and the copy onto the window.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/pixel_address.h"
#include "gfx/pixel_rows.h"
#include "gfx/surface.h"
#include "platform/core/main_window.h"

namespace harlo {
namespace {

// The part of a copy that lies inside both surfaces: `count` columns (or rows)
// starting at offset `first` of the requested rectangle.
struct Span {
  int first = 0;
  int count = 0;
};

// Offsets j in [0, length) with 0 <= to + j < toLimit and 0 <= from + j < fromLimit,
// worked out in 64 bits so that no argument can wrap around.
Span clipSpan(int to, int from, int length, int toLimit, int fromLimit) {
  const int64_t first = std::max<int64_t>({0, -int64_t{to}, -int64_t{from}});
  const int64_t end = std::min<int64_t>({length, int64_t{toLimit} - to, int64_t{fromLimit} - from});
  if (end <= first) return {};
  return {static_cast<int>(first), static_cast<int>(end - first)};
}

struct CopyRect {
  int dx, dy, sx, sy, w, h;
};

// The rectangle cut to the part inside both surfaces; w or h 0 when nothing is.
CopyRect clipToBoth(const Surface* destination, const Surface* source, int dx, int dy, int sx, int sy, int w,
                    int h) {
  const Span columns = clipSpan(dx, sx, w, destination->width, source->width);
  const Span rows = clipSpan(dy, sy, h, destination->height, source->height);
  return {dx + columns.first, dy + rows.first, sx + columns.first, sy + rows.first, columns.count, rows.count};
}

bool overlaps(const Surface* destination, const Surface* source, const CopyRect& r) {
  if (destination != source) return false;
  return r.dx < r.sx + r.w && r.sx < r.dx + r.w && r.dy < r.sy + r.h && r.sy < r.dy + r.h;
}

}  // namespace

void blit(Surface* destination, const Surface* source, int dx, int dy, int sx, int sy, int w, int h) {
  if (!destination || !source) return;
  const CopyRect r = clipToBoth(destination, source, dx, dy, sx, sy, w, h);
  if (r.w <= 0 || r.h <= 0) return;
  const size_t bytes = static_cast<size_t>(r.w) * 3;
  // Within one surface a copy downwards must take the lowest rows first, so that
  // no source row is overwritten before it is read; memmove handles each row.
  if (destination == source && r.dy > r.sy) {
    for (int i = r.h - 1; i >= 0; --i)
      std::memmove(pixelAt(destination, r.dx, r.dy + i), pixelAt(source, r.sx, r.sy + i), bytes);
  } else {
    for (int i = 0; i < r.h; ++i)
      std::memmove(pixelAt(destination, r.dx, r.dy + i), pixelAt(source, r.sx, r.sy + i), bytes);
  }
}

void blitRop(Surface* destination, const Surface* source, int dx, int dy, int sx, int sy, int w, int h,
             RasterOp op) {
  if (op == RasterOp::sourceCopy) {
    blit(destination, source, dx, dy, sx, sy, w, h);
    return;
  }
  if (!destination || !source) return;
  const CopyRect r = clipToBoth(destination, source, dx, dy, sx, sy, w, h);
  if (r.w <= 0 || r.h <= 0) return;
  const size_t bytes = static_cast<size_t>(r.w) * 3;
  // Two overlapping rectangles of one surface: combine with a copy of the source
  // taken before any byte changes, as a copy between two contexts would.
  std::vector<uint8_t> saved;
  if (overlaps(destination, source, r) && (r.dx != r.sx || r.dy != r.sy)) {
    saved.resize(bytes * static_cast<size_t>(r.h));
    for (int i = 0; i < r.h; ++i) std::memcpy(&saved[bytes * i], pixelAt(source, r.sx, r.sy + i), bytes);
  }
  for (int i = 0; i < r.h; ++i) {
    uint8_t* to = pixelAt(destination, r.dx, r.dy + i);
    const uint8_t* from = saved.empty() ? pixelAt(source, r.sx, r.sy + i) : &saved[bytes * i];
    for (size_t b = 0; b < bytes; ++b) to[b] = static_cast<uint8_t>(~(from[b] | to[b]));
  }
}

void blitKeyed(Surface* destination, const Surface* source, int dx, int dy, int sx, int sy, int w, int h) {
  if (!destination || !source) return;
  if (dx >= destination->width || dy >= destination->height || sx >= source->width || sy >= source->height ||
      dx < 0 || dy < 0 || sx < 0 || sy < 0)
    return;
  if (int64_t{dx} + w >= destination->width) w = destination->width - dx;
  if (int64_t{dy} + h >= destination->height) h = destination->height - dy;
  if (int64_t{sx} + w >= source->width) w = source->width - sx;
  if (int64_t{sy} + h >= source->height) h = source->height - sy;
  if (w <= 0 || h <= 0) return;

  uint8_t key[3];
  std::memcpy(key, pixelAt(source, sx, sy), 3);
  const size_t pixels = static_cast<size_t>(w);
  const CopyRect r{dx, dy, sx, sy, w, h};
  if (overlaps(destination, source, r)) {
    // Within one surface each pixel is read after the copies before it, as a
    // pixel-by-pixel copy would; the row kernels need rows apart.
    for (int i = 0; i < h; ++i) {
      const uint8_t* from = pixelAt(source, sx, sy + i);
      uint8_t* to = pixelAt(destination, dx, dy + i);
      for (int j = 0; j < w; ++j, from += 3, to += 3)
        if (from[0] != key[0] || from[1] != key[1] || from[2] != key[2]) std::memmove(to, from, 3);
    }
    return;
  }
  // Rows are stored bottom-up: the next row down lies one buffer row earlier.
  copyRowsKeyed({pixelAt(destination, dx, dy), -static_cast<ptrdiff_t>(destination->stride) * 3,
                 pixelAt(source, sx, sy), -static_cast<ptrdiff_t>(source->stride) * 3, pixels,
                 static_cast<size_t>(h), key});
}

void blitToWindow(const Surface* surface, WindowCanvas* canvas, int x, int y) {
  if (!surface || !canvas) return;
  canvas->drawPixels(surface->pixels, surface->stride, surface->width, surface->height, x, y);
}

}  // namespace harlo
