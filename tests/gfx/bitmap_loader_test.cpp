#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/member_stream.h"
#include "gfx/bitmap_loader.h"
#include "gfx/surface.h"
#include "tests/gfx/reference_loader.h"
#include "tests/gfx/surface_helpers.h"

namespace harlo {
namespace {

using test::Bytes;
using test::OwnedSurface;
using test::Rgb;
using test::referenceLoad;

using Loader = bool (*)(Surface*, int, int, MemberStream*);

void put32(Bytes& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Packs the member into an archive of the temporary game folder and runs the
// loader on it; `dir` must be the working directory.
bool loadMember(const Bytes& member, Surface* surface, int x, int y, Loader loader = loadBitmap) {
  test::writeTestArchive("ga", {{"pic", member}});
  MemberStream* stream = openStream("ga");
  EXPECT_NE(stream, nullptr);
  EXPECT_EQ(openMember(stream, "pic"), MemberOpen::memberOpened);
  const bool result = loader(surface, x, y, stream);
  closeMember(stream);
  closeStream(stream);
  return result;
}

Bytes pattern(int w, int h) {
  return test::makeBmp(w, h, [](int x, int y) { return test::patternColour(x, y); });
}

class BitmapLoader : public ::testing::Test {
 protected:
  test::TempGameDir dir;
};

TEST_F(BitmapLoader, RowsLandBottomUpWithTheirPaddingSkipped) {
  // 3 x 2: 9 pixel bytes and 3 of padding per row; the first row stored is the bottom one.
  Bytes bmp(54, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  put32(bmp, 18, 3);
  put32(bmp, 22, 2);
  const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 200, 0xEE, 0xEE, 0xEE,  // bottom row, padding
                      9, 10, 11, 12, 13, 14, 15, 16, 17, 0xEE, 0xEE, 0xEE};
  bmp.insert(bmp.end(), rows.begin(), rows.end());
  OwnedSurface s(4, 3);
  EXPECT_TRUE(loadMember(bmp, s.get(), 1, 1));
  EXPECT_EQ(test::rgbAt(s.get(), 1, 2), (Rgb{3, 2, 1}));
  EXPECT_EQ(test::rgbAt(s.get(), 3, 2), (Rgb{200, 8, 7}));  // a blue byte 200 arrives as -56, stored as 200
  EXPECT_EQ(test::rgbAt(s.get(), 1, 1), (Rgb{11, 10, 9}));
  EXPECT_EQ(test::rgbAt(s.get(), 3, 1), (Rgb{17, 16, 15}));
  EXPECT_EQ(test::rgbAt(s.get(), 0, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(test::rgbAt(s.get(), 1, 0), (Rgb{0, 0, 0}));
}

// The loader against the pixel-at-a-time reference over headers, placements and
// damage that the system must take.
TEST_F(BitmapLoader, MatchesTheReferenceLoader) {
  struct Case {
    const char* what;
    Bytes member;
    int x, y;
    int surfaceWidth = 37, surfaceHeight = 23;
  };
  std::vector<Case> cases = {
      {"inside", pattern(10, 7), 3, 4},
      {"four wide, no padding", pattern(4, 5), 0, 0},
      {"widths 1 to 7 pad differently", pattern(1, 3), 2, 2},
      {"width 2", pattern(2, 3), 0, 0},
      {"width 5", pattern(5, 3), 0, 0},
      {"width 7", pattern(7, 3), 0, 0},
      {"over the right and bottom edges", pattern(20, 15), 25, 15},
      {"above and left of the surface", pattern(20, 15), -12, -9},
      {"larger than the surface", pattern(50, 40), -3, -4},
      {"entirely outside", pattern(10, 10), 40, 0},
      {"entirely below", pattern(10, 10), 0, 23},
      {"far away", pattern(10, 10), INT_MIN, INT_MAX},
      {"exact fit", pattern(640, 300), 0, 0, 640, 300},
      {"right half dropped", pattern(640, 300), 320, 0, 640, 300},
  };
  Bytes offBits = pattern(6, 6);
  put32(offBits, 10, 1078);  // an 8-bit picture's offset: still read from 54
  offBits[28] = 8;
  cases.push_back({"bfOffBits and biBitCount ignored", offBits, 1, 1});
  for (int32_t height : {0, -1, -6, INT_MIN}) {
    Bytes b = pattern(6, 6);
    put32(b, 22, height);
    cases.push_back({"height 0 or less", b, 1, 1});
  }
  for (int32_t width : {0, -1, -6, INT_MIN}) {
    Bytes b = pattern(6, 6);
    put32(b, 18, width);
    cases.push_back({"width 0 or less", b, 1, 1});
  }
  Bytes swapped = pattern(6, 6);
  std::swap(swapped[0], swapped[1]);
  cases.push_back({"MB refused", swapped, 0, 0});
  cases.push_back({"not a bitmap", test::toBytes("GIF89a and then some bytes"), 0, 0});
  cases.push_back({"empty member", {}, 0, 0});
  for (size_t keep : {2, 20, 53, 54, 55, 100, 54 + 30 * 3 + 1}) {
    Bytes cut = pattern(12, 9);
    cut.resize(keep);
    cases.push_back({"cut short: the rest is white", cut, 2, 3});
  }
  Bytes longer = pattern(5, 5);
  put32(longer, 22, 12);  // the header promises more rows than the member has
  cases.push_back({"more rows promised than stored", longer, 0, 0});
  // As wide as the surface, without padding: the rows lie one after another
  // there and are read as one block.
  cases.push_back({"as wide as the surface, lower down", pattern(8, 5), 0, 4, 8, 12});
  cases.push_back({"as wide as the surface, over its top and bottom", pattern(8, 30), 0, -5, 8, 12});
  for (size_t keep : {54 + 8 * 3 * 2, 54 + 8 * 3 * 4 + 5}) {
    Bytes cut = pattern(8, 10);
    cut.resize(keep);
    cases.push_back({"as wide as the surface, cut short: the rest is white", cut, 0, 1, 8, 12});
  }
  Bytes wideLonger = pattern(8, 4);
  put32(wideLonger, 22, 9);
  cases.push_back({"as wide as the surface, more rows promised", wideLonger, 0, 0, 8, 12});

  for (const Case& c : cases) {
    OwnedSurface fast(c.surfaceWidth, c.surfaceHeight), reference(c.surfaceWidth, c.surfaceHeight);
    test::fillPattern(fast.get(), 500);
    test::fillPattern(reference.get(), 500);
    const bool expected = loadMember(c.member, reference.get(), c.x, c.y, referenceLoad);
    EXPECT_EQ(loadMember(c.member, fast.get(), c.x, c.y), expected) << c.what;
    EXPECT_EQ(test::bufferOf(fast.get()), test::bufferOf(reference.get())) << c.what;
  }
}

TEST_F(BitmapLoader, NoStreamIsRefused) {
  OwnedSurface s(4, 4);
  EXPECT_FALSE(loadBitmap(s.get(), 0, 0, nullptr));
  EXPECT_TRUE(loadMember(pattern(3, 3), nullptr, 0, 0));  // no surface: nothing to draw on
}

// Headers that claim more than a member holds: once the member is exhausted the
// rest of the picture inside the surface is white, without reading on.
TEST_F(BitmapLoader, LyingHeadersEndWithTheMember) {
  struct Case {
    int32_t width, height;
    int x, y;
    // The white rectangle expected in the 16 x 16 surface, and the row that
    // takes the member's own pixel bytes (-1: none lands inside).
    int left, top, right, bottom, storedRow;
  };
  const Case cases[] = {
      {3, 32768, 0, 0, 0, 0, 3, 16, -1},  // the visible rows come last: all white
      {32768, 3, 0, 0, 0, 0, 16, 2, 2},   // the first row stored exhausts the member
      {32768, 16, 0, 0, 0, 0, 16, 15, 15},
      {2000, 2000, 5, 7, 5, 7, 16, 16, -1},
      {2000, 2000, -100, -100, 0, 0, 16, 16, -1},
      {2000, 2000, INT_MIN, INT_MIN, 0, 0, 0, 0, -1},  // x + i never reaches 0
      {2000, 2000, 16, 0, 0, 0, 0, 0, -1},             // nothing lands inside
  };
  for (const Case& c : cases) {
    Bytes bmp = pattern(4, 4);
    put32(bmp, 18, c.width);
    put32(bmp, 22, c.height);
    OwnedSurface s(16, 16);
    EXPECT_TRUE(loadMember(bmp, s.get(), c.x, c.y));
    for (int y = 0; y < 16; ++y) {
      if (y == c.storedRow) continue;
      for (int x = 0; x < 16; ++x) {
        const bool white = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        ASSERT_EQ(test::rgbAt(s.get(), x, y), white ? (Rgb{255, 255, 255}) : (Rgb{0, 0, 0}))
            << c.width << "x" << c.height << " at " << c.x << "," << c.y << ": " << x << "," << y;
      }
    }
    if (c.storedRow >= 0) {
      EXPECT_EQ(test::rgbAt(s.get(), 0, c.storedRow), test::patternColour(0, 3));  // the first stored pixel
    }
  }
}

// A header claiming more than any surface can hold is refused like a member that
// is not a bitmap: nothing is drawn and nothing is read beyond the 54 header
// bytes, however much the member would inflate to.
TEST_F(BitmapLoader, HeadersBeyondAnySurfaceAreRefused) {
  struct Case {
    int32_t width, height;
    bool loaded;
  } cases[] = {
      {32768, 1, true},    {1, 32768, true},      {32769, 1, false},
      {1, 32769, false},   {4096, 5461, true},  // 12288 x 5461 bytes: just under 64 MiB of rows
      {4096, 5462, false}, {30000, 30000, false}, {INT_MAX, INT_MAX, false},
      {INT_MAX, 1, false}, {INT_MAX, -1, true},  // no rows: nothing to draw, as before
  };
  for (const Case& c : cases) {
    // The picture bomb: after the headers, megabytes of zeros that deflate to
    // a few kilobytes.
    Bytes bomb(54 + (4 << 20), 0);
    bomb[0] = 'B', bomb[1] = 'M';
    put32(bomb, 18, c.width);
    put32(bomb, 22, c.height);
    bomb[54] = 0x5A;
    test::writeTestArchive("ga", {{"pic", bomb}});
    MemberStream* stream = openStream("ga");
    ASSERT_EQ(openMember(stream, "pic"), MemberOpen::memberOpened);
    OwnedSurface s(16, 16);
    const bool loaded = loadBitmap(s.get(), 0, 0, stream);
    EXPECT_EQ(loaded, c.loaded) << c.width << "x" << c.height;
    if (!loaded) {
      EXPECT_EQ(readByte(stream), 0x5A) << c.width << "x" << c.height;  // the first byte after the headers
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(test::rgbAt(s.get(), x, y), (Rgb{0, 0, 0}));
    }
    closeMember(stream);
    closeStream(stream);
  }
}

TEST_F(BitmapLoader, EveryCorpusBitmapLoadsWithoutFault) {
  const std::string corpus = test::corpusDir("bmp");
  if (corpus.empty()) GTEST_SKIP() << "no bitmap corpus";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".bmp") continue;
    ++files;
    const Bytes bytes = test::readFileBytes(entry.path().string());
    OwnedSurface fast(640, 480);
    const bool loaded = loadMember(bytes, fast.get(), 0, 0);
    const int64_t w = bytes.size() >= 26 ? test::bitmapField(bytes.data(), 18) : 0;
    const int64_t h = bytes.size() >= 26 ? test::bitmapField(bytes.data(), 22) : 0;
    const bool bitmap = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    // Only the 3,000,000 x 2,000,000 of reallybig.bmp claims more than a surface holds.
    const bool tooLarge = w > 32768 || h > 32768;
    EXPECT_EQ(loaded, bitmap && !tooLarge) << entry.path();
    // Where the reference finishes in reasonable time, the pictures agree.
    if (loaded && w * h <= (1 << 22)) {
      OwnedSurface reference(640, 480);
      loadMember(bytes, reference.get(), 0, 0, referenceLoad);
      EXPECT_EQ(test::bufferOf(fast.get()), test::bufferOf(reference.get())) << entry.path();
    }
  }
  EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace harlo
