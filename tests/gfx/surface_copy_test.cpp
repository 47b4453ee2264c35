#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "gfx/surface.h"
#include "tests/gfx/surface_helpers.h"

namespace harlo {
namespace {

using test::OwnedSurface;
using test::Rgb;
using test::rgbAt;

struct CopyCase {
  int dx, dy, sx, sy, w, h;
};

// What blit must leave at destination (x, y): the source pixel it maps to when
// that lies inside the rectangle and inside the source, else what was there.
Rgb blitModel(const Surface* before, const Surface* source, const CopyCase& c, int x, int y) {
  const int64_t j = int64_t{x} - c.dx, i = int64_t{y} - c.dy;
  const int64_t sx = c.sx + j, sy = c.sy + i;
  if (j >= 0 && i >= 0 && j < c.w && i < c.h && sx >= 0 && sy >= 0 && sx < source->width && sy < source->height)
    return rgbAt(source, static_cast<int>(sx), static_cast<int>(sy));
  return rgbAt(before, x, y);
}

const CopyCase kClipCases[] = {
    {0, 0, 0, 0, 40, 30},                      // whole
    {5, 3, 0, 0, 40, 30},                      // runs off the destination's right and bottom
    {-5, -3, 0, 0, 40, 30},                    // starts left of and above the destination
    {0, 0, -7, -2, 40, 30},                    // starts outside the source
    {2, 2, 30, 20, 40, 30},                    // source rectangle runs off the source
    {-100, 0, 0, 0, 40, 30},                   // entirely left of the destination
    {10, 10, 5, 5, -3, 4},                     // negative width: nothing
    {INT_MAX, INT_MAX, 0, 0, 40, 30},          // far away
    {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {-1, -1, 1, 1, INT_MAX, INT_MAX},          // huge sizes clip to both surfaces
    {3, 4, INT_MAX - 2, 1, INT_MAX, 2},
};

TEST(SurfaceBlit, CopiesOnlyThePartInsideBothSurfaces) {
  for (const CopyCase& c : kClipCases) {
    OwnedSurface source(37, 23), destination(41, 29), before(41, 29);
    test::fillPattern(source.get(), 1);
    test::fillPattern(destination.get(), 77);
    test::fillPattern(before.get(), 77);
    blit(destination.get(), source.get(), c.dx, c.dy, c.sx, c.sy, c.w, c.h);
    for (int y = 0; y < 29; ++y)
      for (int x = 0; x < 41; ++x)
        ASSERT_EQ(rgbAt(destination.get(), x, y), blitModel(before.get(), source.get(), c, x, y))
            << c.dx << "," << c.dy << " " << c.sx << "," << c.sy << " " << c.w << "x" << c.h << " at " << x << ","
            << y;
  }
}

TEST(SurfaceBlit, OverlappingCopyWithinOneSurfaceReadsTheOriginal) {
  for (const CopyCase& c : {CopyCase{0, 1, 0, 0, 20, 15}, CopyCase{0, 0, 0, 1, 20, 15},
                            CopyCase{1, 0, 0, 0, 20, 15}, CopyCase{0, 0, 2, 3, 20, 15}}) {
    OwnedSurface s(20, 15), before(20, 15);
    test::fillPattern(s.get());
    test::fillPattern(before.get());
    blit(s.get(), s.get(), c.dx, c.dy, c.sx, c.sy, c.w, c.h);
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(rgbAt(s.get(), x, y), blitModel(before.get(), before.get(), c, x, y));
  }
}

TEST(SurfaceBlitRop, NotSourceEraseComplementsAndTwiceRestores) {
  OwnedSurface s(30, 20), original(30, 20), other(30, 20);
  test::fillPattern(s.get());
  test::fillPattern(original.get());
  test::fillPattern(other.get(), 5);

  blitRop(s.get(), s.get(), 4, 5, 4, 5, 10, 8, RasterOp::notSourceErase);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool in = x >= 4 && x < 14 && y >= 5 && y < 13;
      for (int ch : {'r', 'g', 'b'}) {
        const int o = getPixel(original.get(), x, y, ch);
        ASSERT_EQ(getPixel(s.get(), x, y, ch), in ? 255 - o : o) << x << "," << y;
      }
    }
  blitRop(s.get(), s.get(), 4, 5, 4, 5, 10, 8, RasterOp::notSourceErase);
  EXPECT_EQ(test::bufferOf(s.get()), test::bufferOf(original.get()));

  // Between two surfaces: NOT (source OR destination), clipped like blit.
  blitRop(s.get(), other.get(), -2, 18, 0, 0, 5, 5, RasterOp::notSourceErase);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool in = x < 3 && y >= 18;
      for (int ch : {'r', 'g', 'b'}) {
        const int o = getPixel(original.get(), x, y, ch);
        const int expected = in ? 255 & ~(getPixel(other.get(), x + 2, y - 18, ch) | o) : o;
        ASSERT_EQ(getPixel(s.get(), x, y, ch), expected) << x << "," << y;
      }
    }
  blitRop(s.get(), other.get(), 0, 0, 0, 0, 30, 20, RasterOp::sourceCopy);
  EXPECT_EQ(test::bufferOf(s.get()), test::bufferOf(other.get()));
}

// blitKeyed's own rules: refusals for starts outside either surface, the clip of
// step 2, and the key taken from the rectangle's top-left source pixel.
TEST(SurfaceBlitKeyed, ClipsRefusesAndLeavesOutTheKeyColour) {
  const CopyCase cases[] = {
      {0, 0, 0, 0, 40, 30},        {5, 3, 0, 0, 100, 100},   {2, 2, 30, 20, 40, 30},
      {41, 0, 0, 0, 5, 5},         {0, 29, 0, 0, 5, 5},      {0, 0, 37, 0, 5, 5},
      {0, 0, 0, 23, 5, 5},         {-1, 0, 0, 0, 5, 5},      {0, 0, 0, -1, 5, 5},
      {3, 3, 3, 3, 0, 5},          {3, 3, 3, 3, -4, -4},     {1, 1, 1, 1, INT_MAX, INT_MAX},
      {INT_MAX, 0, 0, 0, 5, 5},    {10, 12, 4, 6, 8, 9},
  };
  for (const CopyCase& c : cases) {
    OwnedSurface source(37, 23), destination(41, 29), before(41, 29);
    // Stripes of the key colour through the pattern, so some pixels are left out.
    test::fillPattern(source.get(), 3);
    const bool startsInside = c.dx >= 0 && c.dy >= 0 && c.sx >= 0 && c.sy >= 0 && c.dx < 41 && c.dy < 29 &&
                              c.sx < 37 && c.sy < 23;
    Rgb key{};
    if (startsInside) {
      key = rgbAt(source.get(), c.sx, c.sy);
      for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
          if ((x + y) % 3 == 0) setPixel(source.get(), x, y, key.r, key.g, key.b);
    }
    test::fillPattern(destination.get(), 99);
    test::fillPattern(before.get(), 99);
    blitKeyed(destination.get(), source.get(), c.dx, c.dy, c.sx, c.sy, c.w, c.h);
    for (int y = 0; y < 29; ++y)
      for (int x = 0; x < 41; ++x) {
        Rgb expected = blitModel(before.get(), source.get(), c, x, y);
        if (!startsInside || expected == key) expected = rgbAt(before.get(), x, y);
        ASSERT_EQ(rgbAt(destination.get(), x, y), expected)
            << c.dx << "," << c.dy << " " << c.sx << "," << c.sy << " " << c.w << "x" << c.h << " at " << x << ","
            << y;
      }
  }
}

TEST(SurfaceBlitKeyed, BlackKeyDropsOnlyExactBlackAndRectangleEndingAtTheEdgeKeepsItsWidth) {
  OwnedSurface layer(640, 300), stage(640, 300);
  fillRect(stage.get(), 0, 0, 640, 300, 9, 9, 9);
  // The character picture on the right half: black background, a figure of one
  // byte off black, and the key taken from (320, 0), not (0, 0).
  fillRect(layer.get(), 0, 0, 320, 300, 50, 50, 50);
  setPixel(layer.get(), 400, 100, 0, 0, 1);
  setPixel(layer.get(), 639, 299, 0, 1, 0);
  blitKeyed(stage.get(), layer.get(), 320, 0, 320, 0, 320, 300);
  EXPECT_EQ(rgbAt(stage.get(), 400, 100), (Rgb{0, 0, 1}));
  EXPECT_EQ(rgbAt(stage.get(), 639, 299), (Rgb{0, 1, 0}));  // the last column and row are copied
  EXPECT_EQ(rgbAt(stage.get(), 401, 100), (Rgb{9, 9, 9}));
  EXPECT_EQ(rgbAt(stage.get(), 319, 0), (Rgb{9, 9, 9}));
}

}  // namespace
}  // namespace harlo
