#include "platform/core/text_encoding.h"

#include <gtest/gtest.h>

#include "platform/core/text_decoding.h"

namespace harlo {
namespace {

TEST(TextEncodingTest, EncodesToCp932AndKeepsTheLines) {
  struct Case {
    std::string utf8;
    std::string cp932;
  };
  const Case cases[] = {
      {"#back sky\r\n", "#back sky\r\n"},
      {"決定\n", "\x8c\x88\x92\xe8\n"},
      {"\u3000①\\~", "\x81\x40\x87\x40\\~"},     // CP932's own extensions, the ASCII it shares
      {"\xEF\xBB\xBF@\n", "@\n"},                 // the byte-order mark of an editor is dropped
      {"ｱ", "\xB1"},                              // half-width katakana is one byte
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    std::vector<EncodingProblem> problems;
    EXPECT_TRUE(utf8ToShiftJis(c.utf8, out, problems)) << c.utf8;
    EXPECT_EQ(out, c.cp932) << c.utf8;
    EXPECT_TRUE(problems.empty());
    // What the player decodes is what the author wrote, the mark aside.
    const std::string back = shiftJisToUtf8(out.data(), out.size());
    EXPECT_EQ(back, c.utf8.rfind("\xEF\xBB\xBF", 0) == 0 ? c.utf8.substr(3) : c.utf8);
  }
}

TEST(TextEncodingTest, TellsLineAndColumnOfWhatCp932CannotHold) {
  // An emoji on line 2 after two characters, a kanji CP932 lacks (𠮷) on line 3,
  // and a lone continuation byte and a cut sequence on line 4.
  const std::string source = "ok\r\nあい😀x\n𠮷\nz\x80y\xE3\x81";
  std::string out;
  std::vector<EncodingProblem> problems;
  EXPECT_FALSE(utf8ToShiftJis(source, out, problems));
  ASSERT_EQ(problems.size(), 4u);
  const EncodingProblem expected[] = {{2, 3, 0x1F600, 10}, {3, 1, 0x20BB7, 16}, {4, 2, 0, 22}, {4, 4, 0, 24}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(problems[i].line, expected[i].line) << i;
    EXPECT_EQ(problems[i].column, expected[i].column) << i;
    EXPECT_EQ(problems[i].codePoint, expected[i].codePoint) << i;
    EXPECT_EQ(problems[i].byteOffset, expected[i].byteOffset) << i;
  }
  // The rest is encoded, the problems left out: the lines stay where they were.
  EXPECT_EQ(out, "ok\r\n\x82\xa0\x82\xa2x\n\nzy");
  EXPECT_EQ(describeProblemCharacter(problems[0]), "U+1F600");
  EXPECT_EQ(describeProblemCharacter(problems[2]), "bytes that are not UTF-8");
}

TEST(TextEncodingTest, RefusesOverlongFormsAndSurrogates) {
  for (const std::string bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"}) {
    std::string out;
    std::vector<EncodingProblem> problems;
    EXPECT_FALSE(utf8ToShiftJis(bad, out, problems));
    EXPECT_EQ(problems.front().codePoint, 0u);
    EXPECT_TRUE(out.empty()) << out;
  }
}

TEST(TextEncodingTest, KeepsOnlyTheFirstProblems) {
  std::string out;
  std::vector<EncodingProblem> problems;
  EXPECT_FALSE(utf8ToShiftJis(std::string(500, '\xFF'), out, problems, 10));
  EXPECT_EQ(problems.size(), 10u);
}

}  // namespace
}  // namespace harlo
