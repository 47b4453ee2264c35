/*
 * Each paint has the reading layer draw through drawPixels into one lasting RGBA buffer, which
 * then goes to the page whole.
 */
#include "shell/web/web_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/core/main_window.h"
#include "shell/reader/reading_layer.h"

namespace harlo {
namespace {

constexpr int canvasWidth = 640;
constexpr int canvasHeight = 480;

// clang-format off
EM_JS(void, pagePutPixels, (const uint8_t* rgba, int width, int height), {
  Module.harloPage.putPixels(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// clang-format on

class RgbaCanvas final : public WindowCanvas {
 public:
  // Starts opaque white; drawPixels never writes the fourth byte, so alpha stays 255.
  RgbaCanvas() : pixels(static_cast<size_t>(canvasWidth) * canvasHeight * 4, 255) {}

  // Rows bottom-up, blue-green-red, into top-down red-green-blue-alpha; what
  // falls outside the canvas is dropped.
  void drawPixels(const uint8_t* from, int stride, int width, int height, int x, int y) override {
    for (int row = 0; row < height; ++row) {
      const int to = y + row;
      if (to < 0 || to >= canvasHeight) continue;
      // The source's last row is the picture's top: with height 2, row 0 reads source row 1.
      const uint8_t* source = from + static_cast<size_t>(height - 1 - row) * stride * 3;
      // With x = -10 and width 30, columns 10 to 29 land on canvas columns 0 to 19.
      const int first = std::max(0, -x);
      const int last = std::min(width, canvasWidth - x);
      uint8_t* target = pixels.data() + (static_cast<size_t>(to) * canvasWidth + x + first) * 4;
      for (int column = first; column < last; ++column, target += 4) {
        const uint8_t* pixel = source + column * 3;
        target[0] = pixel[2];
        target[1] = pixel[1];
        target[2] = pixel[0];
      }
    }
  }

  std::vector<uint8_t> pixels;
};

RgbaCanvas& canvas() {
  static RgbaCanvas instance;
  return instance;
}

}  // namespace

// Nothing is cleared first, so pixels readerPaint leaves undrawn keep their earlier colours.
void paintWebCanvas() {
  RgbaCanvas& c = canvas();
  readerPaint(&c);
  pagePutPixels(c.pixels.data(), canvasWidth, canvasHeight);
}

// The buffer is never resized, so the pointer stays valid while later paints change its contents.
const uint8_t* webCanvasPixels() { return canvas().pixels.data(); }

}  // namespace harlo
