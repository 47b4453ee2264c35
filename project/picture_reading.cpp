/*
 * Chooses a reader by the file's first bytes, so a wrong extension does not matter, and holds the
 * size check that readPng makes before it allocates pixels.
 */
#include "project/picture_reading.h"

#include <cstring>

#include "gfx/bitmap_loader.h"

namespace harlo {

PictureKind pictureKind(const uint8_t* data, size_t size) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Each test checks the length first, so a short or empty file ends as `unknown` without a read
  // past its end.
  if (size >= 8 && std::memcmp(data, png, 8) == 0) return PictureKind::png;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PictureKind::jpeg;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return PictureKind::bmp;
  return PictureKind::unknown;
}

// The sides are 64-bit so that an unsigned 32-bit width from a PNG arrives unchanged instead of
// turning negative.
bool pictureSizeAccepted(int64_t width, int64_t height, std::string& reason) {
  if (width <= 0 || height <= 0) {
    reason = "the picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  if (bitmapTooLarge(width, height)) {
    reason = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
             ", larger than the player shows (32,768 pixels a side, 64 MiB of pixels)";
    return false;
  }
  return true;
}

bool readPicture(const uint8_t* data, size_t size, DecodedPicture& picture, std::string& reason) {
  // Cleared first, so an unrecognised file leaves an empty picture, not the caller's earlier one.
  picture = DecodedPicture{};
  switch (pictureKind(data, size)) {
    case PictureKind::bmp: return readBmp(data, size, picture, reason);
    case PictureKind::png: return readPng(data, size, picture, reason);
    case PictureKind::jpeg: return readJpeg(data, size, picture, reason);
    case PictureKind::unknown: break;
  }
  reason = "not a picture that can be converted (BMP, PNG or JPEG)";
  return false;
}

}  // namespace harlo
