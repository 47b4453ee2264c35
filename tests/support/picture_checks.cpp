/*
 * Compares surfaces pixel by pixel through pixelOf, which reads the three channels separately, so
 * the checks do not depend on how pixels lie in memory. Rectangles are passed on without clipping,
 * so callers keep them inside the surface.
 */
#include "tests/support/picture_checks.h"

#include <cstring>

namespace harlo::test {

Rgb pixelOf(const Surface* surface, int x, int y) {
  return Rgb{static_cast<uint8_t>(getPixel(surface, x, y, 'r')), static_cast<uint8_t>(getPixel(surface, x, y, 'g')),
             static_cast<uint8_t>(getPixel(surface, x, y, 'b'))};
}

int pixelsOtherThan(const Surface* surface, int x, int y, int w, int h, Rgb colour) {
  int count = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (!(pixelOf(surface, i, j) == colour)) ++count;
  return count;
}

// An empty rectangle counts as filled, since no pixel differs.
bool filledWith(const Surface* surface, int x, int y, int w, int h, Rgb colour) {
  return pixelsOtherThan(surface, x, y, w, h, colour) == 0;
}

bool sameRegion(const Surface* a, const Surface* b, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (!(pixelOf(a, i, j) == pixelOf(b, i, j))) return false;
  return true;
}

SurfacePtr copyOf(const Surface* surface) {
  SurfacePtr copy(createSurface(surface->width, surface->height));
  // Copies whole rows at three bytes per stride unit, which relies on createSurface giving equal
  // strides for equal sizes.
  std::memcpy(copy->pixels, surface->pixels, static_cast<size_t>(surface->stride) * surface->height * 3);
  return copy;
}

ArchiveMember bmpMember(const std::string& name, int w, int h, Rgb fill) { return {name, makeBmp(w, h, fill)}; }

ArchiveMember bmpMember(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& colour) {
  return {name, makeBmp(w, h, colour)};
}

}  // namespace harlo::test
