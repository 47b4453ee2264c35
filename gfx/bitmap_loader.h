#pragma once
// Draws a 24-bit BMP member, open on a stream, into a surface.
namespace harlo {

struct Surface;
struct MemberStream;

// Draws the picture with its top-left corner at (x, y). 1 when the headers were
// accepted and the rows read, 0 when there is no stream or the member is refused.
int loadBitmap(Surface* surface, int x, int y, MemberStream* stream);

}  // namespace harlo
