// drawText over arbitrary bytes. The first three input bytes place the text box
// (left -128 to 127 in steps of 4, top -32 to 95, width -1 or 0 to 762); the rest,
// cut at its first NUL, is the Shift-JIS text. Nothing outside the box may
// change.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kWidth = 640, kHeight = 100;
  static harlo::Surface* screen = [] {
    harlo::Surface* s = harlo::createSurface(kWidth, kHeight);
    harlo::selectFont(s, 22);
    return s;
  }();
  if (size < 3) return 0;
  const int left = static_cast<int8_t>(data[0]) * 4;
  const int top = data[1] / 2 - 32;
  const int width = data[2] == 255 ? -1 : data[2] * 3;
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  harlo::clearBlack(screen);
  harlo::drawText(screen, text.c_str(), left, top, width);

  const int right = width < 0 ? kWidth : left + width;
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* row = screen->pixels + static_cast<size_t>(kHeight - 1 - y) * screen->stride * 3;
    for (int x = 0; x < kWidth; ++x) {
      const bool inBox = x >= left && x < right && y >= top && y < top + 22;
      if (!inBox && (row[x * 3] | row[x * 3 + 1] | row[x * 3 + 2]) != 0) abort();
    }
  }
  return 0;
}
