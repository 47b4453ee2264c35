#include "gfx/bitmap_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "archive/member_stream.h"
#include "gfx/bitmap_header.h"
#include "gfx/pixel_address.h"
#include "gfx/surface.h"

namespace harlo {
namespace {

constexpr int kFileHeaderSize = bitmapFileHeaderSize;
constexpr int kInfoHeaderSize = bitmapInfoHeaderSize;
constexpr int kScratchSize = 4096;

// Reads and drops n bytes; stops early once the member is exhausted, since every
// byte past its end would read 0xFF anyway.
void skipBytes(MemberStream* stream, int64_t n) {
  uint8_t scratch[kScratchSize];
  while (n > 0 && !atEnd(stream)) {
    const int take = static_cast<int>(std::min<int64_t>(n, kScratchSize));
    readBytes(stream, scratch, take, kScratchSize);
    n -= take;
  }
}

}  // namespace

// The picture's rows are read bottom row first, each as its pixel bytes (blue,
// green, red, which is the surface's own order) and padding to 4 bytes. The part
// of a row that lands inside the surface is read straight into the surface's
// row; the rest is read and dropped. The result is the same as reading every
// pixel with readByte and storing it with setPixel: positions outside the
// surface are dropped, and bytes past the end of the member read 0xFF, so once
// the member is exhausted the rest of the picture inside the surface is white,
// and it is filled so without reading on. A picture thus costs no more than the
// member's length and the surface's area, and what its header may claim is
// bounded (bitmap_loader.h).
bool loadBitmap(Surface* surface, int x, int y, MemberStream* stream) {
  if (!stream) return false;
  uint8_t fileHeader[kFileHeaderSize];
  uint8_t infoHeader[kInfoHeaderSize];
  readBytes(stream, fileHeader, kFileHeaderSize, kFileHeaderSize);
  readBytes(stream, infoHeader, kInfoHeaderSize, kInfoHeaderSize);
  const BitmapHeader header = readBitmapHeader(fileHeader, infoHeader);
  if (!header.marked()) return false;
  // bfOffBits, biBitCount and biCompression are not looked at: the rows are
  // taken as 24-bit and to start right after the headers.
  const int64_t width = header.width;
  const int64_t height = header.height;
  if (width <= 0 || height <= 0) return true;
  const int64_t rowBytes = width * 3;
  const int64_t padding = rowBytes % 4 == 0 ? 0 : 4 - rowBytes % 4;
  if (bitmapTooLarge(width, height)) return false;

  // Columns i in [firstColumn, endColumn) and rows n in [firstRow, endRow) of the
  // picture land inside the surface.
  int64_t firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;
  if (surface) {
    firstColumn = std::max<int64_t>(0, -int64_t{x});
    endColumn = std::min<int64_t>(width, int64_t{surface->width} - x);
    firstRow = std::max<int64_t>(0, -int64_t{y});
    endRow = std::min<int64_t>(height, int64_t{surface->height} - y);
  }
  const bool anyColumn = firstColumn < endColumn;
  const size_t visibleBytes = anyColumn ? static_cast<size_t>(endColumn - firstColumn) * 3 : 0;

  // Whole rows that lie one after another in the surface, as a picture as wide
  // as the surface does: read in one block, which the stream inflates straight
  // into the surface. Past the member's end the block reads 0xFF, the white
  // that the row by row reading below fills in.
  const bool wholeRows =
      anyColumn && firstColumn == 0 && endColumn == width && padding == 0 && endRow - firstRow >= 2 &&
      (endRow - firstRow) * rowBytes <= INT32_MAX &&
      pixelAt(surface, x, static_cast<int>(y + firstRow)) - pixelAt(surface, x, static_cast<int>(y + firstRow + 1)) ==
          rowBytes;
  if (wholeRows) {
    skipBytes(stream, (height - endRow) * rowBytes);
    uint8_t* bottom = pixelAt(surface, x, static_cast<int>(y + endRow - 1));
    const int block = static_cast<int>((endRow - firstRow) * rowBytes);
    readBytes(stream, bottom, block, block);
    return 1;
  }

  for (int64_t n = height - 1; n >= 0; --n) {
    if (atEnd(stream)) {
      // Exhausted: what remains inside the surface comes out white.
      if (anyColumn)
        for (int64_t row = std::min(n, endRow - 1); row >= firstRow; --row)
          std::memset(pixelAt(surface, static_cast<int>(x + firstColumn), static_cast<int>(y + row)), 255,
                      visibleBytes);
      return true;
    }
    if (!anyColumn || n < firstRow || n >= endRow) {
      skipBytes(stream, rowBytes + padding);
      continue;
    }
    skipBytes(stream, firstColumn * 3);
    uint8_t* to = pixelAt(surface, static_cast<int>(x + firstColumn), static_cast<int>(y + n));
    readBytes(stream, to, static_cast<int>(visibleBytes), static_cast<int>(visibleBytes));
    skipBytes(stream, (width - endColumn) * 3 + padding);
  }
  return true;
}

}  // namespace harlo
