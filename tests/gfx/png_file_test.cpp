/*
 * Round-trips surfaces through PNG files in a temporary game folder, which each test creates
 * before using relative file names. Pixels are compared by surface coordinates, so row order and
 * stride padding in memory do not matter to the result. The surface that readPng returns goes
 * straight into an OwnedSurface, which destroys it at the end of the test.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "gfx/png_file.h"
#include "gfx/surface.h"
#include "tests/gfx/surface_helpers.h"

namespace harlo {
namespace {

using test::OwnedSurface;

TEST(PngFile, WritesAndReadsBackTheVisiblePixels) {
  test::TempGameDir dir;
  OwnedSurface s(5, 3);  // stride 8: the padding must not reach the file
  clearWhite(s.get());
  test::fillPattern(s.get());
  ASSERT_TRUE(writePng(s.get(), "pattern.png"));
  OwnedSurface back(readPng("pattern.png"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(test::rgbAt(back.get(), x, y), test::patternColour(x, y));
}

TEST(PngFile, DropsAlphaInsteadOfCompositing) {
  test::TempGameDir dir;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  // Alpha 0 and 128: blending with a background would change both pixels, so the unchanged colours
  // show that alpha was discarded.
  const uint8_t rgba[] = {10, 20, 30, 0, 200, 100, 50, 128};
  ASSERT_TRUE(png_image_write_to_file(&image, "alpha.png", 0, rgba, 0, nullptr));
  OwnedSurface back(readPng("alpha.png"));
  ASSERT_TRUE(back);
  EXPECT_EQ(test::rgbAt(back.get(), 0, 0), (test::Rgb{10, 20, 30}));
  EXPECT_EQ(test::rgbAt(back.get(), 1, 0), (test::Rgb{200, 100, 50}));
}

TEST(PngFile, FailsQuietlyOnMissingOrDamagedFiles) {
  test::TempGameDir dir;
  EXPECT_EQ(readPng("missing.png"), nullptr);
  // The 8 signature bytes are genuine and 12 junk bytes follow, so checking the signature alone
  // would not reject the file.
  test::writeFile("junk.png", std::string("\x89PNG\r\n\x1a\njunk junk junk", 20));
  EXPECT_EQ(readPng("junk.png"), nullptr);
  OwnedSurface s(4, 4);
  EXPECT_FALSE(writePng(s.get(), "no/such/folder/x.png"));
  EXPECT_FALSE(writePng(nullptr, "x.png"));
}

}  // namespace
}  // namespace harlo
