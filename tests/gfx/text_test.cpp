#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "platform/text/font_match.h"
#include "platform/text/gothic_text.h"
#include "tests/gfx/surface_helpers.h"

namespace harlo {
namespace {

using test::OwnedSurface;
using test::shiftJis;

// Equal buffers of a 640-pixel-wide surface within columns [x0, x1), or where
// they first differ.
::testing::AssertionResult same(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0 = 0,
                                int x1 = 640) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (size_t i = 0; i < a.size(); ++i) {
    const int x = static_cast<int>(i / 3 % 640);
    if (x >= x0 && x < x1 && a[i] != b[i])
      return ::testing::AssertionFailure() << "first difference at pixel (" << x << ", " << a.size() / 1920 - 1 - i / 1920
                                           << ")";
  }
  return ::testing::AssertionSuccess();
}

// A text surface as the presenter makes `screen`: 22-pixel font, a coloured
// background so that the transparent drawing shows.
class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    selectFont(screen.get(), 22);
    if (!screen->font) GTEST_SKIP() << "no font could be opened";
    fillRect(screen.get(), 0, 0, 640, 100, 40, 60, 120);
  }

  // The buffer after drawing each piece in turn onto a fresh background.
  struct Piece {
    std::string text;
    int left;
    int top = 10;
    int width = 440;
  };
  std::vector<uint8_t> render(const std::vector<Piece>& pieces) {
    fillRect(screen.get(), 0, 0, 640, 100, 40, 60, 120);
    for (const Piece& p : pieces) drawText(screen.get(), p.text.c_str(), p.left, p.top, p.width);
    return test::bufferOf(screen.get());
  }

  OwnedSurface screen{640, 100};
};

TEST_F(Text, FontIsTheHeavyJapaneseGothic) {
  const GothicFontInfo info = gothicFontInfo(screen->font);
  EXPECT_EQ(info.cellHeight, 22);
  EXPECT_EQ(screen->fontHeight, 22);
  if (std::filesystem::exists("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf")) {
    EXPECT_EQ(info.family, "IPAGothic");
    EXPECT_TRUE(info.emboldened);  // IPAGothic has no heavy weight
  }
  // Drawing white over colour: ink pixels only get lighter, a solid block is white.
  const std::vector<uint8_t> before = render({});
  const std::vector<uint8_t> after = render({{shiftJis("■"), 100}});
  ASSERT_NE(before, after);
  for (size_t i = 0; i < after.size(); ++i) ASSERT_GE(after[i], before[i]) << i;
  EXPECT_EQ(test::rgbAt(screen.get(), 111, 21), (test::Rgb{255, 255, 255}));
  EXPECT_EQ(test::rgbAt(screen.get(), 99, 21), (test::Rgb{40, 60, 120}));
}

// Every character has a fixed advance: 22 pixels for two-byte characters, 11 for
// one-byte ones; drawing a string is drawing its characters one by one there.
TEST_F(Text, CharactersTakeFixedAdvancesByTheirWidth) {
  struct Case {
    std::string text;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"ab", {{"a", 100}, {"b", 111}}},
      {"a&b", {{"a", 100}, {"&", 111}, {"b", 122}}},  // no prefix characters
      {shiftJis("あい"), {{shiftJis("あ"), 100}, {shiftJis("い"), 122}}},
      {shiftJis("aあｱb"), {{"a", 100}, {shiftJis("あ"), 111}, {shiftJis("ｱ"), 133}, {"b", 144}}},
      {shiftJis("Ｗi"), {{shiftJis("Ｗ"), 100}, {"i", 122}}},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(render({{c.text, 100}}), render(c.pieces))) << c.text;
  EXPECT_FALSE(same(render({{"ab", 100}}), render({{"b", 100}, {"a", 111}})));

  // A full message row, 38 bytes, fits the 440-pixel text box to its last character.
  const std::string row = shiftJis("これは三十八バイトの行ですabcdefghijkl");
  ASSERT_EQ(row.size(), 38u);
  EXPECT_TRUE(same(render({{row, 100}}), render({{row.substr(0, 37), 100}, {"l", 100 + 407}})));
}

TEST_F(Text, LineBreaksAtBlanksAndAroundFullWidthCharactersAndOnlyTheFirstLineShows) {
  struct Case {
    std::string text;
    int width;
    std::string shown;
  };
  const Case cases[] = {
      {"ABC DEF", 66, "ABC"},                                    // DEF would pass the edge
      {"ABC DEF", 77, "ABC DEF"},                                // fits exactly
      {"ABC DEF GHI", 100, "ABC DEF"},
      {shiftJis("あいう abc"), 88, shiftJis("あいう")},
      {shiftJis("あいうえお"), 70, shiftJis("あいう")},          // between full-width characters
      {shiftJis("あいabc"), 70, shiftJis("あい")},               // a half-width word after them
      {shiftJis("abあい"), 50, shiftJis("abあ")},
      {"abcdefghij", 55, "abcde"},                               // a word wider than the box
      {"ab\ncd", 440, "ab"},
      {"ab\r\ncd", 440, "ab"},
      {shiftJis("二十一文字の全角文字が並ぶ長いメッセージ行"), 440,
       shiftJis("二十一文字の全角文字が並ぶ長いメッセージ")},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(same(render({{c.text, 100, 10, c.width}}), render({{c.shown, 100, 10, 1000}}), 100, 100 + c.width))
        << "case of width " << c.width;
}

TEST_F(Text, DrawsOnlyInsideTheBoxAndTheSurface) {
  struct Case {
    int left, top, width;
  };
  const std::string text = shiftJis("全角とhalf width混じりの長い長い文字列ですよ、まだ続きます");
  for (Case c : {Case{100, 10, 200}, Case{-7, -5, 100}, Case{600, 90, 440}, Case{-30, 50, -1}, Case{630, 0, 5},
                 Case{0, -21, 640}, Case{0, 99, 640}, Case{700, 0, 440}, Case{0, 150, 440}, Case{0, 0, 0},
                 Case{-2000000000, 0, 2000000100}, Case{2000000000, 0, 2000000000}}) {
    const std::vector<uint8_t> before = render({});
    const std::vector<uint8_t> after = render({{text, c.left, c.top, c.width}});
    const int64_t right = c.width < 0 ? 640 : int64_t{c.left} + c.width;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool inBox = x >= c.left && x < right && y >= c.top && y < c.top + 22;
        const size_t at = (static_cast<size_t>(99 - y) * 640 + x) * 3;
        if (!inBox) {
          ASSERT_EQ(after[at], before[at]) << c.left << "," << c.top << " at " << x << "," << y;
        }
      }
  }
  // Width -1 ends the box at the surface's right edge.
  EXPECT_TRUE(same(render({{text, 100, 10, -1}}), render({{text, 100, 10, 540}})));
}

// Bytes that do not decode are drawn as one replacement glyph each and skipped;
// the next byte is read afresh.
TEST_F(Text, UndecodableSequencesDrawOneReplacementEach) {
  struct Case {
    std::string text, same;
  };
  const std::string geta = shiftJis("〓");
  const Case cases[] = {
      {"\x80", "?"},
      {"a\xA0" "b", "a?b"},
      {"\xFD\xFE\xFF", "???"},
      {"\xEB\x40x", geta + "x"},     // a two-byte sequence no character has
      {"\x81", "?"},                 // a lead byte cut off by the end
      {"\x81 a", "? a"},             // a lead byte whose next byte cannot be a trail
      {"\x81\x7F" "c", "?\x7F" "c"},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(render({{c.text, 100}}), render({{c.same, 100}}))) << c.text;
  EXPECT_FALSE(same(render({{"\x80", 100}}), render({})));
  // The NEC and IBM extensions of CP932 are characters, not replacements.
  for (const char* extension : {"\x87\x40", "\xED\x40", "\xFA\x40"})
    EXPECT_FALSE(same(render({{extension, 100}}), render({{geta, 100}}))) << extension;
}

TEST_F(Text, InkOfEveryCharacterLiesInsideTheCell) {
  std::string all;
  for (int lead = 0x20; lead <= 0xFC; ++lead) {
    const bool twoByte = (lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0;
    if (!twoByte) {
      if (lead != 0x7F && lead != 0x80 && lead != 0xA0) all += static_cast<char>(lead);
      continue;
    }
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      all += static_cast<char>(lead);
      all += static_cast<char>(trail);
    }
  }
  const InkRows ink = gothicInkRows(screen->font, all.c_str());
  EXPECT_GE(ink.first, 0);
  EXPECT_LE(ink.end, 22);
  EXPECT_GE(ink.end - ink.first, 18);  // the face does fill the cell
}

// The face fontconfig answers when the alias's IPAGothic is missing: any
// installed Japanese face, and none at all when no installed face shows Japanese.
TEST(TextFaceFallback, TakesAnyJapaneseFaceAndOtherwiseNone) {
  struct Case {
    std::vector<std::string> folders;
    std::string chosenFrom;  // the folder of the face expected; "": none found
    const char* family;      // nullptr: any family of that folder
  };
  const std::string fonts = "/usr/share/fonts/";
  const std::string gothic = fonts + "opentype/ipafont-gothic", mincho = fonts + "opentype/ipafont-mincho",
                    latin = fonts + "truetype/dejavu";
  const Case cases[] = {
      {{gothic, latin}, gothic, "IPAGothic"},  // the fixed-pitch face over its proportional sibling
      {{mincho, latin}, mincho, nullptr},
      {{latin}, "", nullptr},
  };
  test::TempGameDir dir;
  const char* previous = std::getenv("FONTCONFIG_FILE");
  const std::string saved = previous ? previous : "";
  for (const Case& c : cases) {
    bool present = true;
    std::string config = "<?xml version=\"1.0\"?><fontconfig><cachedir>" + dir.path() + "/cache</cachedir>";
    for (const std::string& folder : c.folders) {
      present = present && std::filesystem::is_directory(folder);
      config += "<dir>" + folder + "</dir>";
    }
    if (!present) continue;
    test::writeFile("fonts.conf", config + "</fontconfig>");
    ::setenv("FONTCONFIG_FILE", (dir.path() + "/fonts.conf").c_str(), 1);
    const FontChoice choice = findGothicFont();
    EXPECT_EQ(choice.found, !c.chosenFrom.empty()) << choice.file;
    if (!choice.found) continue;
    EXPECT_EQ(choice.file.rfind(c.chosenFrom + "/", 0), 0u) << choice.file;
    if (c.family) {
      EXPECT_EQ(choice.family, c.family);
    }
    EXPECT_TRUE(choice.embolden) << choice.file;  // neither face has a heavy weight
  }
  if (previous) {
    ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  } else {
    ::unsetenv("FONTCONFIG_FILE");
  }
}

TEST(TextWithoutFont, DrawsNothingAndReleaseIsSafe) {
  OwnedSurface s(64, 32);
  drawText(s.get(), "abc", 0, 0, 64);
  EXPECT_EQ(test::bufferOf(s.get()), std::vector<uint8_t>(64 * 32 * 3, 0));
  selectFont(s.get(), 22);
  selectFont(s.get(), 22);  // the second font replaces the first
  releaseFont(s.get());
  EXPECT_EQ(s->font, nullptr);
  drawText(s.get(), "abc", 0, 0, 64);
  EXPECT_EQ(test::bufferOf(s.get()), std::vector<uint8_t>(64 * 32 * 3, 0));
  selectFont(s.get(), 0);
  EXPECT_EQ(s->font, nullptr);
}

}  // namespace
}  // namespace harlo
