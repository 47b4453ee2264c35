#pragma once
// Pictures as authors have them, read into plain pixels: BMP of every depth
// (1, 4, 8, 16, 24 and 32 bits; palettes, bit fields, RLE compression, rows
// top-down or bottom-up; the 12-byte core header and the 40- to 124-byte
// information headers), PNG (libpng) and JPEG (libjpeg).
//
// Every file is outside input: the readers look only at the bytes given,
// never past them, and refuse a picture wider or taller than the player shows
// (bitmapTooLarge, gfx/bitmap_loader.h) before they allocate its pixels. A
// picture cut short is refused, not padded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

// Rows top-down, four bytes a pixel: red, green, blue, alpha (255 opaque).
struct DecodedPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};

enum class PictureKind { unknown, bmp, png, jpeg };

// What the first bytes say the file is.
PictureKind pictureKind(const uint8_t* data, size_t size);

// Reads the picture; false with the reason (for "FILE: reason") when it cannot.
bool readPicture(const uint8_t* data, size_t size, DecodedPicture& picture, std::string& reason);

// The readers behind readPicture, one a format.
bool readBmp(const uint8_t* data, size_t size, DecodedPicture& picture, std::string& reason);
bool readPng(const uint8_t* data, size_t size, DecodedPicture& picture, std::string& reason);
bool readJpeg(const uint8_t* data, size_t size, DecodedPicture& picture, std::string& reason);

// Whether a picture of that size may be read: within the player's limits.
bool pictureSizeAccepted(int64_t width, int64_t height, std::string& reason);

}  // namespace harlo
