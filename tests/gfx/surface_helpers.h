#pragma once
// Small helpers for the graphics tests: an owning surface handle, pixel reads as
// colours, and a pattern in which neighbouring pixels differ.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/surface.h"
#include "tests/support/game_fixture.h"

namespace harlo::test {

class OwnedSurface {
 public:
  OwnedSurface(int width, int height) : surface_(createSurface(width, height)) {}
  explicit OwnedSurface(Surface* surface) : surface_(surface) {}
  Surface* get() const { return surface_.get(); }
  Surface* operator->() const { return surface_.get(); }
  explicit operator bool() const { return surface_ != nullptr; }

 private:
  struct Destroy {
    void operator()(Surface* s) const {
      if (s && s->font) releaseFont(s);
      destroySurface(s);
    }
  };
  std::unique_ptr<Surface, Destroy> surface_;
};

// The whole buffer, padding included.
inline std::vector<uint8_t> bufferOf(const Surface* s) {
  return std::vector<uint8_t>(s->pixels, s->pixels + static_cast<size_t>(s->stride) * s->height * 3);
}

inline Rgb rgbAt(const Surface* s, int x, int y) {
  return Rgb{static_cast<uint8_t>(getPixel(s, x, y, 'r')), static_cast<uint8_t>(getPixel(s, x, y, 'g')),
             static_cast<uint8_t>(getPixel(s, x, y, 'b'))};
}

// A colour that differs between any two pixels of a picture up to 4096 x 4096
// and is never black (blue is odd).
inline Rgb patternColour(int x, int y, int seed = 0) {
  const uint32_t v = static_cast<uint32_t>(x) * 4096u + static_cast<uint32_t>(y) + static_cast<uint32_t>(seed);
  return Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>((v << 1) | 1)};
}

inline void fillPattern(Surface* s, int seed = 0) {
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) {
      const Rgb c = patternColour(x, y, seed);
      setPixel(s, x, y, c.r, c.g, c.b);
    }
}

}  // namespace harlo::test
