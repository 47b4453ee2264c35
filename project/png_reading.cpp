// PNG through libpng's simplified reader, which converts every colour type and
// depth (palette, grey, 16 bits, transparency chunks) to 8-bit RGBA itself.
#include <png.h>

#include "project/picture_reading.h"

namespace harlo {

bool readPng(const uint8_t* data, size_t size, DecodedPicture& picture, std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    reason = std::string("a damaged PNG file: ") + image.message;
    png_image_free(&image);
    return false;
  }
  if (!pictureSizeAccepted(image.width, image.height, reason)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  picture.width = static_cast<int32_t>(image.width);
  picture.height = static_cast<int32_t>(image.height);
  picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    reason = std::string("a damaged PNG file: ") + image.message;
    png_image_free(&image);
    picture = DecodedPicture{};
    return false;
  }
  png_image_free(&image);
  return true;
}

}  // namespace harlo
