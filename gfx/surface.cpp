/*
 * Creates and frees surfaces and does the single-pixel and rectangle work on them. A surface is
 * two zeroed heap blocks, the struct and its pixel memory, which live and die together. Pixel
 * calls check coordinates against width and height before asking pixelAt for an address, while the
 * clears run over the whole buffer, padding included. The repaint call only passes on to the main
 * window.
 */
#include "gfx/surface.h"

#include <cstdlib>
#include <cstring>

#include "gfx/pixel_address.h"
#include "platform/core/main_window.h"

namespace harlo {
namespace {

// Larger surfaces are refused rather than risk overflowing the byte counts; the
// game's largest surface is the face strip, a few thousand pixels wide.
constexpr int kMaxSide = 32767;
constexpr uint64_t kMaxBytes = uint64_t{1} << 30;

size_t bufferBytes(const Surface* surface) {
  return static_cast<size_t>(surface->stride) * static_cast<size_t>(surface->height) * 3;
}

bool inside(const Surface* surface, int x, int y) {
  return x >= 0 && x < surface->width && y >= 0 && y < surface->height;
}

}  // namespace

Surface* createSurface(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  // Width 5 gives 5 + 4 - 1 = 8; width 8 stays 8.
  const int stride = width % 4 == 0 ? width : width + 4 - width % 4;
  // Worked out in 64 bits: two sides of 32767 give 32768 x 32767 x 3, about 3.2 billion, which an
  // int cannot hold.
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(stride)} * static_cast<uint32_t>(height) * 3;
  if (bytes > kMaxBytes) return nullptr;

  // Zeroed memory leaves font null, which selectFont relies on to tell that there is no earlier
  // font to close.
  auto* surface = static_cast<Surface*>(std::calloc(1, sizeof(Surface)));
  if (!surface) return nullptr;
  surface->stride = stride;
  surface->width = width;
  surface->height = height;
  surface->bitmap = std::calloc(static_cast<size_t>(bytes), 1);
  if (!surface->bitmap) {
    std::free(surface);
    return nullptr;
  }
  surface->pixels = static_cast<uint8_t*>(surface->bitmap);
  return surface;
}

// Leaves the font alone: releaseFont reads it from the surface, so it has to run before this.
void destroySurface(Surface* surface) {
  if (!surface) return;
  std::free(surface->bitmap);
  std::free(surface);
}

void clearWhite(Surface* surface) {
  if (surface) std::memset(surface->pixels, 255, bufferBytes(surface));
}

void clearBlack(Surface* surface) {
  if (surface) std::memset(surface->pixels, 0, bufferBytes(surface));
}

int getPixel(const Surface* surface, int x, int y, int channel) {
  // -1 cannot be mistaken for a colour, since stored bytes read back as 0 to 255.
  if (!surface || !inside(surface, x, y)) return -1;
  const uint8_t* pixel = pixelAt(surface, x, y);
  switch (channel) {
    case 'b': return pixel[0];
    case 'g': return pixel[1];
    case 'r': return pixel[2];
    default: return -1;
  }
}

bool setPixel(Surface* surface, int x, int y, int red, int green, int blue) {
  if (!surface || !inside(surface, x, y)) return false;
  uint8_t* pixel = pixelAt(surface, x, y);
  pixel[0] = static_cast<uint8_t>(blue);
  pixel[1] = static_cast<uint8_t>(green);
  pixel[2] = static_cast<uint8_t>(red);
  return true;
}

bool fillRect(Surface* surface, int x, int y, int w, int h, int red, int green, int blue) {
  if (!surface || x >= surface->width || y >= surface->height || x < 0 || y < 0) return false;
  // Sums in 64 bits: a huge w or h clips instead of wrapping around.
  if (int64_t{x} + w >= surface->width) w = surface->width - x;
  if (int64_t{y} + h >= surface->height) h = surface->height - y;
  const uint8_t bgr[3] = {static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red)};
  // A zero or negative w or h comes through the clip unchanged, so nothing is written and the
  // result is still true.
  for (int row = y; row < y + h; ++row) {
    uint8_t* pixel = pixelAt(surface, x, row);
    for (int column = 0; column < w; ++column, pixel += 3) std::memcpy(pixel, bgr, 3);
  }
  return true;
}

void repaintNow() { mainWindow()->repaintNow(); }

}  // namespace harlo
