#pragma once
// Surfaces: off-screen 24-bit pictures with their pixel, copy and text operations.
//
// Layout: `stride` pixels per buffer row (`width` rounded up to a multiple of 4,
// so a row of stride x 3 bytes is always 4-byte aligned), rows stored bottom-up,
// each pixel blue, green, red. Coordinates count y from the top: pixel (x, y)
// starts at byte ((height - 1 - y) x stride + x) x 3. Every range check and clip
// uses `width`; the padding columns are touched only by the two clears.
// Colours are passed as red, green, blue; the pixel operations store their low
// 8 bits, so -56 stores 200 and -1 stores 255.
#include <cstdint>

namespace harlo {

class WindowCanvas;
struct GothicFont;  // the platform's text font

struct Surface {
  int32_t stride;
  int32_t width;
  int32_t height;
  void* bitmap;           // the pixel memory block (owned)
  uint8_t* pixels;        // first byte of the pixel memory
  int32_t fontHeight;
  GothicFont* font;       // made by selectFont
};

enum class RasterOp {
  sourceCopy,      // destination = source
  notSourceErase,  // destination = NOT (source OR destination)
};

// A new black surface, or nullptr when memory runs out (or a size is below 1).
Surface* createSurface(int width, int height);
void destroySurface(Surface* surface);
void clearWhite(Surface* surface);
void clearBlack(Surface* surface);
// The heavy fixed-pitch gothic at `height` pixels, white, transparent background.
void selectFont(Surface* surface, int height);
void releaseFont(Surface* surface);
// Draws the Shift-JIS string into the rectangle from (left, top), `width` wide
// (negative: to the surface's right edge) and fontHeight high, with word break,
// no prefix characters, clipped: at most one line shows.
void drawText(Surface* surface, const char* text, int left, int top, int width);
// Copies the whole surface to (x, y) of the window being painted.
void blitToWindow(const Surface* surface, WindowCanvas* canvas, int x, int y);
void blit(Surface* destination, const Surface* source, int dx, int dy, int sx, int sy, int w, int h);
void blitRop(Surface* destination, const Surface* source, int dx, int dy, int sx, int sy, int w, int h,
             RasterOp op);
// Copies leaving out every source pixel of the colour of source pixel (sx, sy).
void blitKeyed(Surface* destination, const Surface* source, int dx, int dy, int sx, int sy, int w, int h);
// One colour byte: channel 'b', 'g' or 'r'; -1 outside the surface or for any
// other channel letter.
int getPixel(const Surface* surface, int x, int y, int channel);
// True when written, false when refused (outside the surface).
bool setPixel(Surface* surface, int x, int y, int red, int green, int blue);
// True when filled (also when nothing was), false when refused.
bool fillRect(Surface* surface, int x, int y, int w, int h, int red, int green, int blue);
// Has the main window painted at once.
void repaintNow();

}  // namespace harlo
