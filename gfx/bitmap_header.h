#pragma once
// The two headers at the start of a BMP member, and whether the bitmap loader
// (bitmap_loader.h) shows the member as its author meant.
//
// The loader itself looks only at the "BM" mark, the width and the height: it
// takes every picture as 24-bit, uncompressed, bottom-up rows starting right
// after the 54 header bytes. A picture written another way is still drawn, but
// wrong: shifted (a longer header, such as the 124-byte one many programs
// write), garbled (a palette, 32-bit pixels, compression), not at all (top-down
// rows) or white at the top (a member cut short); a header claiming more than
// any surface holds is not drawn at all. bitmapProblem says which, for
// the tools that tell an author; it changes nothing and reads only the bytes
// given.
#include <cstddef>
#include <cstdint>

namespace harlo {

constexpr int bitmapFileHeaderSize = 14;
constexpr int bitmapInfoHeaderSize = 40;
constexpr int bitmapHeadersSize = bitmapFileHeaderSize + bitmapInfoHeaderSize;

// The fields of the file header (14 bytes) and the information header (40).
struct BitmapHeader {
  uint8_t mark[2];       // "BM"
  uint32_t fileSize;     // bfSize
  uint32_t pixelOffset;  // bfOffBits: where the rows begin
  uint32_t infoSize;     // biSize: 40 for the plain information header
  int32_t width;         // biWidth
  int32_t height;        // biHeight: positive for bottom-up rows
  uint16_t planes;       // biPlanes
  uint16_t bitCount;     // biBitCount: bits per pixel
  uint32_t compression;  // biCompression: 0 for none
  bool marked() const { return mark[0] == 'B' && mark[1] == 'M'; }
};

BitmapHeader readBitmapHeader(const uint8_t (&fileHeader)[bitmapFileHeaderSize],
                              const uint8_t (&infoHeader)[bitmapInfoHeaderSize]);

enum class BitmapProblem {
  none,
  png,             // a PNG file
  jpeg,            // a JPEG file
  gif,             // a GIF file
  notBitmap,       // no "BM" mark, nor any of the above
  shortHeader,     // fewer than 54 bytes
  tooLarge,        // wider or taller than 32,768, or over 64 MiB of rows: the loader draws nothing
  notTrueColour,   // biBitCount is not 24 (a palette, 16 or 32 bits)
  compressed,      // biCompression is not 0
  longHeader,      // biSize is not 40, or the rows do not start at byte 54
  topDown,         // a negative height: the loader draws nothing
  empty,           // width or height 0 or less: nothing to draw
  cutShort,        // fewer bytes than the rows need: the top comes out white
};

// What is wrong with the `size` bytes of a picture member, first problem first.
BitmapProblem bitmapProblem(const uint8_t* data, size_t size);
// The bytes a 24-bit bottom-up picture of that header needs: the headers and
// the rows padded to 4 bytes (0 for an empty picture).
uint64_t bitmapExpectedSize(const BitmapHeader& header);

}  // namespace harlo
