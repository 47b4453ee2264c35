/*
 * Builds picture files byte by byte, has them decoded or converted, and compares single pixels of
 * the result. put() writes the fields from which bmp() assembles whole files, while PNG and JPEG
 * input comes from real encoders. Decoded pictures are looked up from the top row down by pixel(),
 * converted ones by bitmapPixel(), which turns the stored row order round. Damaged input has to
 * fail with a reason and leave no pixels.
 */
#include "project/picture_reading.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "gfx/bitmap_header.h"
#include "project/picture_conversion.h"
#include "tests/project/picture_files.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::jpegOf;
using test::pngOf;
using Bytes = std::vector<uint8_t>;

// Writes the low n bytes of v, least significant first, and grows the file with zeros if needed:
// 0x1234 in four bytes becomes 34 12 00 00. n is at most 4, as a shift by 32 would be undefined.
void put(Bytes& b, size_t at, uint32_t v, int n) {
  if (b.size() < at + static_cast<size_t>(n)) b.resize(at + static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file: the file header, an information header of `infoSize` bytes,
// `extra` (masks or a palette) and the pixel bytes.
Bytes bmp(uint32_t infoSize, int32_t w, int32_t h, uint16_t bits, uint32_t compression, const Bytes& extra,
          const Bytes& pixels) {
  // Fields not set below stay 0, among them the colour count, even where an 8-bit palette has only
  // four entries; the pixel offset then tells where the palette ends.
  Bytes b(14 + infoSize, 0);
  b[0] = 'B', b[1] = 'M';
  // With a 40-byte header and four palette entries of 4 bytes, the pixels start at 14 + 40 + 16 =
  // 70.
  const uint32_t offset = 14 + infoSize + static_cast<uint32_t>(extra.size());
  put(b, 2, offset + static_cast<uint32_t>(pixels.size()), 4);
  put(b, 10, offset, 4);
  put(b, 14, infoSize, 4);
  // The 12-byte header holds width and height in 16 bits and has no compression field, so that
  // argument is ignored here.
  if (infoSize == 12) {
    put(b, 18, static_cast<uint32_t>(w), 2), put(b, 20, static_cast<uint32_t>(h), 2);
    put(b, 22, 1, 2), put(b, 24, bits, 2);
  } else {
    // A negative height keeps its bits in the cast: -2 is stored as 0xFFFFFFFE and means that the
    // rows run top-down.
    put(b, 18, static_cast<uint32_t>(w), 4), put(b, 22, static_cast<uint32_t>(h), 4);
    put(b, 26, 1, 2), put(b, 28, bits, 2), put(b, 30, compression, 4);
  }
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// Palette entries blue, green, red, 0.
Bytes palette(std::initializer_list<uint32_t> rgb, int entry = 4) {
  // The 12-byte header goes with entries of 3 bytes, without the closing 0. Red, 0xFF0000, is
  // stored as 00 00 FF.
  Bytes out;
  for (uint32_t c : rgb) {
    out.push_back(static_cast<uint8_t>(c)), out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c >> 16));
    if (entry == 4) out.push_back(0);
  }
  return out;
}

// Returns 0xRRGGBB, with bit 24 set unless alpha is 255, so comparing with a plain colour also
// checks that the pixel is opaque.
uint32_t pixel(const DecodedPicture& p, int x, int y) {
  const uint8_t* at = p.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
  return uint32_t{at[0]} << 16 | uint32_t{at[1]} << 8 | at[2] | (at[3] == 255 ? 0 : 0x01000000u);
}

constexpr uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF, black = 0;

// Every case is a 2 x 2 picture whose top row is red, green and bottom row
// blue, white (1-bit: a black-and-white checker instead).
TEST(PictureReadingTest, ReadsBmpOfEveryDepthAndForm) {
  Bytes masks565;
  put(masks565, 0, 0xF800, 4), put(masks565, 4, 0x07E0, 4), put(masks565, 8, 0x001F, 4);
  struct Case {
    const char* name;
    Bytes file;
    uint32_t expected[4];  // top left, top right, bottom left, bottom right
  };
  // The bottom row comes first except in the top-down case. In 1-bit, 0x40 starts with bits 0, 1
  // (black, white) and 0x80 with 1, 0. In 8-bit RLE, 1, 2 is one pixel of entry 2, 0, 0 ends the
  // row and 0, 1 the picture; in 4-bit RLE, 2, 0x23 is two pixels, entries 2 and 3. The 32-bit
  // case has 0 in every fourth byte and must still come out opaque.
  const Case cases[] = {
      // Rows bottom-up, each padded to 4 bytes.
      {"1-bit", bmp(40, 2, 2, 1, 0, palette({black, white}), {0x40, 0, 0, 0, 0x80, 0, 0, 0}), {white, black, black, white}},
      {"4-bit", bmp(40, 2, 2, 4, 0, palette({red, green, blue, white}), {0x23, 0, 0, 0, 0x01, 0, 0, 0}), {red, green, blue, white}},
      {"8-bit", bmp(40, 2, 2, 8, 0, palette({red, green, blue, white}), {2, 3, 0, 0, 0, 1, 0, 0}), {red, green, blue, white}},
      {"8-bit RLE", bmp(40, 2, 2, 8, 1, palette({red, green, blue, white}), {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1}),
       {red, green, blue, white}},
      {"4-bit RLE", bmp(40, 2, 2, 4, 2, palette({red, green, blue, white}), {2, 0x23, 0, 0, 2, 0x01, 0, 1}),
       {red, green, blue, white}},
      {"16-bit 5-5-5", bmp(40, 2, 2, 16, 0, {}, {0x1F, 0, 0xFF, 0x7F, 0, 0x7C, 0xE0, 0x03}), {red, green, blue, white}},
      {"16-bit 5-6-5 bit fields", bmp(40, 2, 2, 16, 3, masks565, {0x1F, 0, 0xFF, 0xFF, 0, 0xF8, 0xE0, 0x07}),
       {red, green, blue, white}},
      {"24-bit top-down", bmp(40, 2, -2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}),
       {red, green, blue, white}},
      {"32-bit, alpha left at 0", bmp(40, 2, 2, 32, 0, {}, {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}),
       {red, green, blue, white}},
      {"core header, 3-byte palette", bmp(12, 2, 2, 8, 0, palette({red, green, blue, white}, 3), {2, 3, 0, 0, 0, 1, 0, 0}),
       {red, green, blue, white}},
  };
  for (const Case& c : cases) {
    DecodedPicture picture;
    std::string reason;
    ASSERT_TRUE(readPicture(c.file.data(), c.file.size(), picture, reason)) << c.name << ": " << reason;
    ASSERT_EQ(picture.width, 2) << c.name;
    ASSERT_EQ(picture.height, 2) << c.name;
    const uint32_t got[4] = {pixel(picture, 0, 0), pixel(picture, 1, 0), pixel(picture, 0, 1), pixel(picture, 1, 1)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.expected[i]) << c.name << " pixel " << i;
  }
}

TEST(PictureReadingTest, KeepsTheAlphaOfAVersion5Bmp) {
  // 124-byte header with bit fields; masks at byte 54, alpha at 66.
  Bytes file = bmp(124, 1, 2, 32, 3, {}, {0, 0, 255, 255, 0, 255, 0, 0});
  // bmp() left the masks 0. With an alpha mask present the fourth byte counts: the first pixel
  // stored, the bottom one, has 255 there and the top one 0.
  put(file, 54, 0xFF0000, 4), put(file, 58, 0xFF00, 4), put(file, 62, 0xFF, 4), put(file, 66, 0xFF000000, 4);
  DecodedPicture picture;
  std::string reason;
  ASSERT_TRUE(readPicture(file.data(), file.size(), picture, reason)) << reason;
  EXPECT_EQ(pixel(picture, 0, 1), red);                    // opaque
  EXPECT_EQ(pixel(picture, 0, 0), 0x01000000u | green);    // transparent
}

// The player's BMP: accepted by the player's own header check, and the pixel
// at (x, y) from the top.
uint32_t bitmapPixel(const Bytes& bitmap, int x, int y) {
  // Only the low 16 bits of each size are read, enough for the small pictures made here.
  const int32_t w = static_cast<int32_t>(bitmap[18] | bitmap[19] << 8), h = static_cast<int32_t>(bitmap[22] | bitmap[23] << 8);
  // Rounds a row up to a multiple of 4 bytes: 3 pixels take 9, stored as 12, while 16 pixels take
  // 48 and need no padding.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
  // Pixels follow 54 bytes of headers, bottom row first: with two rows of 12 bytes, the top one
  // starts at 54 + 12 = 66.
  const uint8_t* at = bitmap.data() + 54 + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * 3;
  return uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
}

TEST(PictureConversionTest, WritesThePlayersBmpWithTransparencyAsTheKeyColour) {
  // 3 x 2: transparent, half transparent (kept), opaque blue; a row of grey.
  const std::vector<uint8_t> rgba = {10, 20, 30, 0,  200, 100, 50, 128, 0, 0, 255, 255,
                                     90, 90, 90, 255, 90, 90, 90, 255, 90, 90, 90, 127};
  const Bytes file = pngOf(3, 2, rgba);
  Bytes bitmap;
  std::string reason;
  ASSERT_TRUE(convertPicture(file.data(), file.size(), 0xFF00FF, bitmap, reason)) << reason;
  EXPECT_EQ(bitmapProblem(bitmap.data(), bitmap.size()), BitmapProblem::none);
  EXPECT_EQ(bitmap.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
  EXPECT_EQ(bitmapPixel(bitmap, 0, 0), 0xFF00FFu);
  // Alpha 128 keeps the colour unblended: 200, 100, 50 is C8 64 32.
  EXPECT_EQ(bitmapPixel(bitmap, 1, 0), 0xC86432u);
  EXPECT_EQ(bitmapPixel(bitmap, 2, 0), 0x0000FFu);
  EXPECT_EQ(bitmapPixel(bitmap, 0, 1), 0x5A5A5Au);
  // Alpha 127 already turns into the key colour, which fixes the limit between 127 and 128.
  EXPECT_EQ(bitmapPixel(bitmap, 2, 1), 0xFF00FFu);
}

TEST(PictureConversionTest, ReadsJpeg) {
  const Bytes file = jpegOf(16, 8, 200, 40, 40);
  Bytes bitmap;
  std::string reason;
  ASSERT_TRUE(convertPicture(file.data(), file.size(), 0xFF00FF, bitmap, reason)) << reason;
  const uint32_t c = bitmapPixel(bitmap, 7, 3);
  // JPEG is lossy, so each channel may be off by up to 4.
  EXPECT_NEAR(static_cast<int>(c >> 16), 200, 4);
  EXPECT_NEAR(static_cast<int>(c >> 8 & 255), 40, 4);
  EXPECT_NEAR(static_cast<int>(c & 255), 40, 4);
}

// Damaged and hostile files are refused with a reason; none is read past its
// end (the sanitizer build sees to that) or allocated for what it only claims.
TEST(PictureReadingTest, RefusesDamagedAndOversizedFiles) {
  const Bytes good8 = bmp(40, 2, 2, 8, 0, palette({red, green, blue, white}), {2, 3, 0, 0, 0, 1, 0, 0});
  const Bytes goodPng = pngOf(2, 2, std::vector<uint8_t>(16, 255));
  const Bytes goodJpeg = jpegOf(16, 16, 1, 2, 3);
  // The 40000 x 1 file carries all its 120000 pixel bytes, so it must be refused for its size and
  // not for missing data; 30000 x 30000 would need 2.7 GB and brings none. INT32_MIN has no
  // positive counterpart, so negating it for a top-down picture would overflow. The literal run
  // announces 200 pixels and supplies one byte.
  std::vector<std::pair<std::string, Bytes>> cases = {
      {"nothing", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"BMP of 40000 x 1", bmp(40, 40000, 1, 24, 0, {}, Bytes(120000, 0))},
      {"BMP claiming 30000 x 30000", bmp(40, 30000, 30000, 24, 0, {}, {})},
      {"BMP of 0 x 2", bmp(40, 0, 2, 24, 0, {}, {})},
      {"BMP of height INT32_MIN", bmp(40, 1, INT32_MIN, 24, 0, {}, Bytes(4, 0))},
      {"BMP of 3 bits", bmp(40, 1, 1, 3, 0, {}, Bytes(4, 0))},
      {"JPEG compression in a BMP", bmp(40, 1, 1, 24, 4, {}, Bytes(4, 0))},
      {"top-down RLE", bmp(40, 2, -2, 8, 1, palette({red}), {0, 1})},
      {"RLE that never ends", bmp(40, 2, 2, 8, 1, palette({red}), {2, 0})},
      {"RLE literal past the end", bmp(40, 2, 2, 8, 1, palette({red}), {0, 200, 1})},
      {"bit fields cut short", bmp(40, 1, 1, 16, 3, {}, {})},
  };
  // The whole file has 78 bytes: the cuts fall in the file header, in the information header,
  // before the palette and one byte short of the end.
  for (size_t cut : {size_t{10}, size_t{20}, size_t{54}, good8.size() - 1})
    cases.push_back({"8-bit BMP cut to " + std::to_string(cut), Bytes(good8.begin(), good8.begin() + static_cast<long>(cut))});
  // 8 bytes are the bare signature; losing 16 takes the 12-byte end chunk and 4 bytes of the chunk
  // before it.
  for (size_t cut : {size_t{8}, size_t{30}, goodPng.size() - 16})
    cases.push_back({"PNG cut to " + std::to_string(cut), Bytes(goodPng.begin(), goodPng.begin() + static_cast<long>(cut))});
  // libjpeg by itself only warns about data that ends early and fills in the rest, so the last cut
  // checks that the reader treats this as a failure.
  for (size_t cut : {size_t{3}, size_t{100}, goodJpeg.size() - 20})
    cases.push_back({"JPEG cut to " + std::to_string(cut), Bytes(goodJpeg.begin(), goodJpeg.begin() + static_cast<long>(cut))});
  for (const auto& [name, file] : cases) {
    DecodedPicture picture;
    std::string reason;
    EXPECT_FALSE(readPicture(file.data(), file.size(), picture, reason)) << name;
    EXPECT_FALSE(reason.empty()) << name;
    // Holds too for files that fail midway: no half-decoded pixels are left for a caller.
    EXPECT_TRUE(picture.rgba.empty()) << name;
  }
}

// The good files of the outside BMP suite, every depth and form, all read.
TEST(PictureReadingTest, ReadsEveryGoodFileOfTheOutsideSuite) {
  const std::string folder = test::corpusDir("bmp/g");
  if (folder.empty()) GTEST_SKIP() << "no outside BMP files";
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const Bytes file = test::readFileBytes(entry.path().string());
    DecodedPicture picture;
    std::string reason;
    EXPECT_TRUE(readPicture(file.data(), file.size(), picture, reason)) << entry.path() << ": " << reason;
    ++read;
  }
  // Keeps a nearly empty folder from passing with hardly a file read.
  EXPECT_GT(read, 20);
}

}  // namespace
}  // namespace harlo
