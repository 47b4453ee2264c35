/*
 * Pins down the surface's memory layout and the behaviour of its basic operations at their limits.
 * Raw buffer reads establish the stride, row order and byte order, and the pixel, clear and fill
 * tests then check results through getPixel or by comparing the whole buffer, padding included.
 * Surfaces belong to OwnedSurface, while createSurface is called directly where a null result is
 * expected. The last test passes a surface to a recording canvas and sends a repaint through the
 * global main window, which it resets afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "gfx/surface.h"
#include "platform/core/fake_window.h"
#include "tests/gfx/surface_helpers.h"

namespace harlo {
namespace {

using test::OwnedSurface;

TEST(SurfaceLayout, StrideAndByteOrder) {
  struct Case {
    int width, stride;
  };
  // Stride counts pixels, rounded up to a multiple of four: width 5 gives 8, 290 gives 292, and
  // 640 stays as it is.
  for (Case c : {Case{1, 4}, Case{3, 4}, Case{4, 4}, Case{5, 8}, Case{290, 292}, Case{640, 640}}) {
    OwnedSurface s(c.width, 7);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->stride, c.stride) << c.width;
    EXPECT_EQ(s->width, c.width);
    EXPECT_EQ(s->height, 7);
  }

  OwnedSurface s(5, 3);
  EXPECT_EQ(test::bufferOf(s.get()), std::vector<uint8_t>(8 * 3 * 3, 0));  // new surfaces are black
  ASSERT_TRUE(setPixel(s.get(), 0, 0, 1, 2, 3));
  ASSERT_TRUE(setPixel(s.get(), 0, 2, 4, 5, 6));
  ASSERT_TRUE(setPixel(s.get(), 4, 1, 7, 8, 9));
  // Top-left starts the last row in memory; the bottom row comes first; blue first.
  const uint8_t* p = s->pixels;
  // A row takes 8 * 3 = 24 bytes, so y = 0 of three rows starts at byte 48.
  EXPECT_EQ(std::vector<uint8_t>(p + 2 * 8 * 3, p + 2 * 8 * 3 + 3), (std::vector<uint8_t>{3, 2, 1}));
  EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{6, 5, 4}));
  // y = 1 is the middle row whichever end is stored first; x = 4 puts the pixel at (8 + 4) * 3 =
  // byte 36.
  EXPECT_EQ(std::vector<uint8_t>(p + (8 + 4) * 3, p + (8 + 4) * 3 + 3), (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(getPixel(s.get(), 4, 1, 'b'), 9);
  EXPECT_EQ(getPixel(s.get(), 4, 1, 'g'), 8);
  EXPECT_EQ(getPixel(s.get(), 4, 1, 'r'), 7);
}

TEST(SurfaceLayout, RefusesSizesBelowOneAndAbsurdOnes) {
  struct Case {
    int w, h;
  };
  // The 30000 x 30000 case has sides that are harmless alone, but at three bytes a pixel it needs
  // 2,700,000,000 bytes, more than an int can count.
  for (Case c : {Case{0, 1}, Case{1, 0}, Case{-4, 10}, Case{10, -4}, Case{INT_MIN, INT_MIN}, Case{INT_MAX, 1},
                 Case{1, INT_MAX}, Case{INT_MAX, INT_MAX}, Case{100000, 100000}, Case{30000, 30000}}) {
    Surface* s = createSurface(c.w, c.h);
    EXPECT_EQ(s, nullptr) << c.w << " x " << c.h;
    // When the expectation holds, s is null here, so this also requires destroySurface to accept
    // null.
    destroySurface(s);
  }
  OwnedSurface one(1, 1);
  EXPECT_TRUE(one);
}

TEST(SurfaceClear, ClearsSetPaddingColumnsTooWhichNothingElseTouches) {
  OwnedSurface s(290, 4);
  clearWhite(s.get());
  EXPECT_EQ(test::bufferOf(s.get()), std::vector<uint8_t>(292 * 4 * 3, 255));
  EXPECT_EQ(getPixel(s.get(), 290, 0, 'b'), -1);  // the buffer has the column, the surface does not
  clearBlack(s.get());
  EXPECT_EQ(test::bufferOf(s.get()), std::vector<uint8_t>(292 * 4 * 3, 0));

  // Operations clip to the width, never the stride.
  EXPECT_TRUE(fillRect(s.get(), 0, 0, 1000, 1000, 255, 255, 255));
  EXPECT_FALSE(setPixel(s.get(), 290, 1, 9, 9, 9));
  for (int y = 0; y < 4; ++y) {
    // Here y counts rows in memory, not surface rows. The buffer was cleared to 0 before the white
    // fill, so a 255 in the last six bytes of a row would mean that a write reached the padding.
    const uint8_t* row = s->pixels + y * 292 * 3;
    for (int b = 290 * 3; b < 292 * 3; ++b) EXPECT_EQ(row[b], 0) << y << " " << b;
  }
}

TEST(SurfacePixels, GetPixelRefusesOutsidePositionsAndUnknownChannels) {
  OwnedSurface s(10, 6);
  fillRect(s.get(), 0, 0, 10, 6, 30, 20, 10);
  struct Case {
    int x, y, channel, expected;
  };
  // 'r' + 256 has the same low byte as 'r', so it would be accepted if the channel were narrowed
  // to eight bits before the comparison.
  for (Case c : {Case{0, 0, 'r', 30}, Case{9, 5, 'g', 20}, Case{3, 2, 'b', 10}, Case{3, 2, 'R', -1},
                 Case{3, 2, 'B', -1}, Case{3, 2, 'a', -1}, Case{3, 2, 0, -1}, Case{3, 2, 'r' + 256, -1},
                 Case{-1, 0, 'r', -1}, Case{10, 0, 'r', -1}, Case{0, -1, 'r', -1}, Case{0, 6, 'r', -1},
                 Case{INT_MIN, INT_MIN, 'r', -1}, Case{INT_MAX, INT_MAX, 'r', -1}})
    EXPECT_EQ(getPixel(s.get(), c.x, c.y, c.channel), c.expected) << c.x << "," << c.y << " " << c.channel;
}

TEST(SurfacePixels, SetPixelStoresLowEightBitsAndRefusesOutside) {
  OwnedSurface s(10, 6);
  struct Case {
    int value, stored;
  };
  // Stored values are taken modulo 256: -56 becomes 200 and 511 becomes 255. The other channels
  // get value + 1 and value + 2, so for 511 green wraps to 0 and blue to 1.
  for (Case c : {Case{-56, 200}, Case{256, 0}, Case{-1, 255}, Case{-128, 128}, Case{511, 255}, Case{7, 7}}) {
    ASSERT_TRUE(setPixel(s.get(), 4, 4, c.value, c.value + 1, c.value + 2));
    EXPECT_EQ(getPixel(s.get(), 4, 4, 'r'), c.stored) << c.value;
    EXPECT_EQ(getPixel(s.get(), 4, 4, 'g'), (c.stored + 1) & 255) << c.value;
    EXPECT_EQ(getPixel(s.get(), 4, 4, 'b'), (c.stored + 2) & 255) << c.value;
  }
  clearBlack(s.get());
  // The snapshot includes the padding, so a refused write at x = 10, which lies within the stride
  // of 12, would still show up if it were stored.
  const std::vector<uint8_t> before = test::bufferOf(s.get());
  for (auto [x, y] : {std::pair{-1, 0}, {10, 0}, {0, -1}, {0, 6}, {INT_MIN, 3}, {3, INT_MAX}})
    EXPECT_FALSE(setPixel(s.get(), x, y, 255, 255, 255)) << x << "," << y;
  EXPECT_EQ(test::bufferOf(s.get()), before);
}

// fillRect's refusals and clip, compared with a model over the whole buffer.
TEST(SurfaceFill, RefusesAndClipsAsTheModelSays) {
  struct Case {
    int x, y, w, h;
    bool accepted;
  };
  const Case cases[] = {
      {600, 460, 100, 100, true},          // clipped to the 40 x 20 corner
      {0, 0, 640, 480, true},              // exactly the surface
      {-1, 0, 10, 10, false},              // negative x refused
      {0, -1, 10, 10, false},              // negative y refused
      {640, 0, 10, 10, false},             // x at the width refused
      {0, 480, 10, 10, false},             // y at the height refused
      {10, 10, 0, 5, true},                // nothing to fill, still accepted
      {10, 10, -5, 5, true},               // negative size: nothing, still accepted
      {5, 5, INT_MAX, INT_MAX, true},      // huge sizes clip, never wrap
      {639, 479, INT_MIN, INT_MIN, true},  // nothing
      {INT_MIN, 3, 5, 5, false},
      {3, INT_MAX, 5, 5, false},
  };
  for (const Case& c : cases) {
    OwnedSurface s(640, 480);
    // The colour is out of range on purpose: -56, 300 and -1 are stored as 200, 44 and 255, the
    // values the model expects below.
    EXPECT_EQ(fillRect(s.get(), c.x, c.y, c.w, c.h, -56, 300, -1), c.accepted) << c.x << "," << c.y;
    int64_t filled = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // The sums are made in 64 bits because 5 + INT_MAX would overflow an int. A negative w or
        // h puts the end before the start, so no pixel counts as inside.
        const bool in = c.accepted && x >= c.x && y >= c.y && x < int64_t{c.x} + c.w && y < int64_t{c.y} + c.h;
        filled += in;
        const test::Rgb expected = in ? test::Rgb{200, 44, 255} : test::Rgb{0, 0, 0};
        ASSERT_EQ(test::rgbAt(s.get(), x, y), expected) << c.x << "," << c.y << " at " << x << "," << y;
      }
    // Only the first case has x = 600. Its count comes from the model, so this checks the model's
    // own clipping: 640 - 600 columns by 480 - 460 rows.
    if (c.x == 600) {
      EXPECT_EQ(filled, 40 * 20);
    }
  }
}

TEST(SurfaceWindow, BlitToWindowHandsTheWholeBufferToTheCanvasAndRepaintGoesToTheWindow) {
  // Keeps the pointer it is given instead of copying the pixels, so the test can tell that the
  // surface's own buffer was passed on.
  struct Canvas : WindowCanvas {
    void drawPixels(const uint8_t* p, int st, int w, int h, int px, int py) override {
      pixels = p, stride = st, width = w, height = h, x = px, y = py;
      ++calls;
    }
    const uint8_t* pixels = nullptr;
    int stride = 0, width = 0, height = 0, x = 0, y = 0, calls = 0;
  } canvas;
  // Width 290 has stride 292, so swapping the two arguments would be noticed.
  OwnedSurface s(290, 24);
  blitToWindow(s.get(), &canvas, 3, 4);
  EXPECT_EQ(canvas.calls, 1);
  EXPECT_EQ(canvas.pixels, s->pixels);
  EXPECT_EQ(canvas.stride, 292);
  EXPECT_EQ(canvas.width, 290);
  EXPECT_EQ(canvas.height, 24);
  EXPECT_EQ(canvas.x, 3);
  EXPECT_EQ(canvas.y, 4);

  FakeWindow window;
  setMainWindow(&window);
  repaintNow();
  // The window is a local object, so the global pointer to it is cleared before it goes out of
  // scope.
  setMainWindow(nullptr);
  EXPECT_EQ(window.repaints, 1);
}

}  // namespace
}  // namespace harlo
