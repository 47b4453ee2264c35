/*
 * Turns a picture file's bytes into BMP bytes in two steps: convertPicture has readPicture decode
 * them into RGBA rows, then playerBitmap writes headers and pixels into one new buffer. A failed
 * read returns before `bitmap` is assigned, so its old contents stay.
 */
#include "project/picture_conversion.h"

#include "gfx/bitmap_header.h"

namespace harlo {
namespace {

void putLittle(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> playerBitmap(const DecodedPicture& picture, uint32_t keyColour) {
  const size_t width = static_cast<size_t>(picture.width);
  const size_t height = static_cast<size_t>(picture.height);
  // Rounds a row up to four bytes: width 5 gives (15 + 3) / 4 * 4 = 16, one byte of padding.
  const size_t stride = (width * 3 + 3) / 4 * 4;
  // The zero fill supplies the row padding and the header fields not set below, among them
  // compression, where 0 means none.
  std::vector<uint8_t> out(bitmapHeadersSize + stride * height, 0);
  out[0] = 'B';
  out[1] = 'M';
  putLittle(out, 2, static_cast<uint32_t>(out.size()), 4);
  putLittle(out, 10, bitmapHeadersSize, 4);
  putLittle(out, 14, bitmapInfoHeaderSize, 4);
  putLittle(out, 18, static_cast<uint32_t>(width), 4);
  putLittle(out, 22, static_cast<uint32_t>(height), 4);
  putLittle(out, 26, 1, 2);   // planes
  putLittle(out, 28, 24, 2);  // bits a pixel
  putLittle(out, 34, static_cast<uint32_t>(stride * height), 4);
  putLittle(out, 38, 2835, 4);  // 72 dots an inch, as most programs write
  putLittle(out, 42, 2835, 4);
  // Lowest byte first gives blue, green, red, the order BMP stores.
  const uint8_t key[3] = {static_cast<uint8_t>(keyColour), static_cast<uint8_t>(keyColour >> 8),
                          static_cast<uint8_t>(keyColour >> 16)};
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* in = picture.rgba.data() + y * width * 4;
    // The picture's first row goes last in the file: with height 3, y = 0 lands at row 2.
    uint8_t* row = out.data() + bitmapHeadersSize + (height - 1 - y) * stride;
    for (size_t x = 0; x < width; ++x, in += 4, row += 3) {
      if (in[3] < 128) {
        row[0] = key[0], row[1] = key[1], row[2] = key[2];
      } else {
        row[0] = in[2], row[1] = in[1], row[2] = in[0];
      }
    }
  }
  return out;
}

bool convertPicture(const uint8_t* data, size_t size, uint32_t keyColour, std::vector<uint8_t>& bitmap,
                    std::string& reason) {
  DecodedPicture picture;
  if (!readPicture(data, size, picture, reason)) return false;
  bitmap = playerBitmap(picture, keyColour);
  return true;
}

}  // namespace harlo
