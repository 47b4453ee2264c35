#include "gfx/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "gfx/pixel_address.h"
#include "gfx/surface.h"
#include "platform/core/files.h"

namespace harlo {

bool encodePng(const Surface* surface, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!surface) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface->width);
  image.height = static_cast<png_uint_32>(surface->height);
  image.format = PNG_FORMAT_BGR;
  // A negative row stride says the bottom row comes first, as in the surface;
  // the padding columns lie beyond `width` and are left out.
  const png_int_32 rowStride = -static_cast<png_int_32>(surface->stride) * 3;
  // Asked first for the size, then written into memory of that size.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, surface->pixels, rowStride, nullptr)) {
    png_image_free(&image);
    return false;
  }
  bytes.resize(size);
  const int ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, surface->pixels, rowStride, nullptr);
  png_image_free(&image);
  bytes.resize(ok ? size : 0);
  return ok != 0;
}

bool writePng(const Surface* surface, const std::string& path) {
  std::vector<uint8_t> bytes;
  return encodePng(surface, bytes) && replaceFile(path, bytes.data(), bytes.size()).written();
}

Surface* readPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return nullptr;
  if (image.width > 0x7FFF || image.height > 0x7FFF) {
    png_image_free(&image);
    return nullptr;
  }
  Surface* surface = createSurface(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!surface) {
    png_image_free(&image);
    return nullptr;
  }
  bool ok = false;
  if (image.format & PNG_FORMAT_FLAG_ALPHA) {
    // Read with alpha and drop it, rather than have libpng composite.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> rows(PNG_IMAGE_SIZE(image));
    ok = png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr) != 0;
    for (int y = 0; ok && y < surface->height; ++y)
      for (int x = 0; x < surface->width; ++x)
        std::memcpy(pixelAt(surface, x, y), &rows[(static_cast<size_t>(y) * surface->width + x) * 4], 3);
  } else {
    image.format = PNG_FORMAT_BGR;
    ok = png_image_finish_read(&image, nullptr, surface->pixels, -static_cast<png_int_32>(surface->stride) * 3,
                               nullptr) != 0;
  }
  png_image_free(&image);
  if (!ok) {
    destroySurface(surface);
    return nullptr;
  }
  return surface;
}

}  // namespace harlo
