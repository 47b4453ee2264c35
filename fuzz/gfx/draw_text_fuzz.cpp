// drawText over arbitrary bytes. The first three input bytes place the text box
// (left -128 to 127 in steps of 4, top -32 to 95, width -1 or 0 to 762); the rest,
// cut at its first NUL, is the Shift-JIS text.
#include <cstdint>
#include <string>

#include "gfx/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static harlo::Surface* screen = [] {
    harlo::Surface* s = harlo::createSurface(640, 100);
    harlo::selectFont(s, 22);
    return s;
  }();
  if (size < 3) return 0;
  const int left = static_cast<int8_t>(data[0]) * 4;
  const int top = data[1] / 2 - 32;
  const int width = data[2] == 255 ? -1 : data[2] * 3;
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  harlo::drawText(screen, text.c_str(), left, top, width);
  return 0;
}
