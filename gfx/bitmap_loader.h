#pragma once
// Draws a 24-bit BMP member, open on a stream, into a surface.
//
// Only "BM" and the width and height of the headers are looked at: the rows are
// taken as 24-bit, bottom-up, from offset 54. A header that claims more than any
// surface of the player can hold (wider or taller than 32,768 pixels, or more
// than 64 MiB of pixel rows) is refused like a member that is not a bitmap, so a
// small member whose header lies cannot keep the loader inflating gigabytes.
// Bytes past the end of the member read 0xFF: a picture cut short comes out
// white where it is missing, filled so without reading on.
#include <cstdint>

namespace harlo {

struct Surface;
struct MemberStream;

// The largest picture a header may claim.
constexpr int64_t kLargestBitmapSide = 32768;
constexpr int64_t kLargestBitmapRows = int64_t{64} << 20;  // bytes of pixel rows, padding included

// Whether a header of that width and height (both above 0) claims more than the
// loader takes.
constexpr bool bitmapTooLarge(int64_t width, int64_t height) {
  const int64_t rowBytes = (width * 3 + 3) / 4 * 4;
  return width > kLargestBitmapSide || height > kLargestBitmapSide || rowBytes * height > kLargestBitmapRows;
}

// Draws the picture with its top-left corner at (x, y). True when the headers
// were accepted and the rows read, false when there is no stream or the member
// is refused (not "BM", or claiming more than the limits above; 54 bytes are
// read then and nothing is drawn).
bool loadBitmap(Surface* surface, int x, int y, MemberStream* stream);

}  // namespace harlo
