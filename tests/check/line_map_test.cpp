// The check through the line map that harlo-make writes beside a game: the
// findings name the author's UTF-8 source, with its line and a caret under the
// column, and a map that cannot be used is told once and left alone.
#include "check/line_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "check/game_check.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::TempGameDir;

// The source an author edits: two comment lines that the generated script
// leaves out, then a message whose row is too long after full-width text.
const std::string fullWidth = "「ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱ」";  // 19 characters, 38 bytes
const std::string source = "\xEF\xBB\xBF; 練習\r\n;\r\n@" + fullWidth + "TAIL\r\n.\r\n";

// The game harlo-make would write from it into `folder`, with a map naming the
// source as `sourcePath`.
void madeGame(const std::string& folder, const std::string& sourcePath) {
  std::filesystem::create_directories(folder);
  test::writeFile(folder + "/text", test::shiftJis("@" + fullWidth + "TAIL\n.\n"));
  test::writeFile(folder + "/harlo-source.json",
                  R"({"version":1,"script":"text","source":")" + sourcePath + R"(","lines":[3,4]})");
}

TEST(LineMap, FindingsNameTheSourceWithItsLineAndACaret) {
  TempGameDir dir;
  test::writeFile("script.txt", source);
  madeGame("game", "../script.txt");
  const CheckReport report = checkGameFolder("game");
  ASSERT_EQ(report.script, "text");
  ASSERT_FALSE(report.diagnostics.empty());
  const Diagnostic& d = report.diagnostics[0];
  EXPECT_EQ(d.file, "script.txt");
  EXPECT_EQ(d.line, 3);
  EXPECT_EQ(d.column, 21);  // "@" and the 19 characters that fill the row
  EXPECT_EQ(d.scriptFile, "game/text");
  EXPECT_EQ(d.scriptLine, 1);
  // The caret stands under "T": "@" takes one column, each full-width character two.
  const std::string expected = "script.txt:3:21: warning: this row is 42 bytes and a message row holds 38: the player "
                               "breaks it, and \"TAIL\" goes on the next row [long-row]\n@" +
                               fullWidth + "TAIL\n" + std::string(39, ' ') + "^\n";
  EXPECT_EQ(diagnosticsText(report).substr(0, expected.size()), expected);
  const nlohmann::ordered_json json = diagnosticsJson(report)["diagnostics"][0];
  EXPECT_EQ(json["file"], "script.txt");
  EXPECT_EQ(json["column"], 21);
  EXPECT_EQ(json["generated"]["file"], "game/text");
  EXPECT_EQ(json["generated"]["line"], 1);
}

// The map gives the source's place; a source that is gone is still named.
TEST(LineMap, ASourceThatCannotBeReadIsNamedWithoutItsLine) {
  TempGameDir dir;
  madeGame("game", "/nonexistent/script.txt");
  const CheckReport report = checkGameFolder("game");
  ASSERT_FALSE(report.diagnostics.empty());
  EXPECT_EQ(report.diagnostics[0].file, "/nonexistent/script.txt");
  EXPECT_EQ(report.diagnostics[0].line, 3);
  EXPECT_EQ(diagnosticsText(report).find("\n@"), std::string::npos);
}

TEST(LineMap, AMapThatCannotBeUsedIsToldOnceAndLeftAlone) {
  const struct {
    std::string map;
    const char* why;
  } cases[] = {
      {"{", "it is not a JSON object"},
      {"[1,2]", "it is not a JSON object"},
      {std::string(100000, '[') + std::string(100000, ']'), "it is not a JSON object"},
      {R"({"version":2,"script":"text","source":"s","lines":[3,4]})", "not of version 1"},
      {R"({"version":"1","script":"text","source":"s","lines":[3,4]})", "not of version 1"},
      {R"({"version":1,"script":"ta","source":"s","lines":[3,4]})", "not for the script text"},
      {R"({"version":1,"script":"text","lines":[3,4]})", "names no source"},
      {R"({"version":1,"script":"text","source":"s","lines":{}})", "no list of lines"},
      {R"({"version":1,"script":"text","source":"s","lines":[3]})", "maps 1 lines, and the script has 2"},
      {R"({"version":1,"script":"text","source":"s","lines":[3,4,5,6]})", "maps 4 lines"},
      {R"({"version":1,"script":"text","source":"s","lines":[3,0]})", "not all line numbers"},
      {R"({"version":1,"script":"text","source":"s","lines":[3,1e3]})", "not all line numbers"},
      {R"({"version":1,"script":"text","source":"s","lines":[3,4294967296]})", "not all line numbers"},
  };
  for (const auto& c : cases) {
    TempGameDir dir;
    test::writeFile("text", "@" + std::string(40, 'x') + "\n.\n");
    test::writeFile("harlo-source.json", c.map);
    const CheckReport report = checkGame("");
    int maps = 0;
    for (const Diagnostic& d : report.diagnostics) {
      if (d.code == "line-map") {
        ++maps;
        EXPECT_EQ(d.file, "harlo-source.json");
        EXPECT_NE(d.message.find(c.why), std::string::npos) << d.message;
      } else {
        EXPECT_EQ(d.file, "text") << c.why;
        EXPECT_TRUE(d.scriptFile.empty());
      }
    }
    EXPECT_EQ(maps, 1) << c.why;
  }
}

// What the project build writes, the check reads back.
TEST(LineMap, TheCheckReadsTheMapTheBuildWrites) {
  const LineMap written = lineForLineMap("a\r\nb\n\nlast", "ta", "../script.txt");
  EXPECT_EQ(written.lines, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(lineForLineMap("a\n", "text", "s").lines, (std::vector<int32_t>{1}));
  LineMap read;
  ASSERT_EQ(readLineMap(lineMapJson(written), "ta", 4, read), "");
  EXPECT_EQ(read.script, "ta");
  EXPECT_EQ(read.source, "../script.txt");
  EXPECT_EQ(read.lines, written.lines);
}

// The source form shows the line as a terminal does, with the caret under the
// column's character whatever stands before it; the plain form shows neither.
TEST(SourceForm, TheLineAndTheCaretStandAsATerminalShowsThem) {
  const struct {
    const char* name;
    std::string sourceText;
    int32_t column;
    std::string shown;  // what follows the first line
  } cases[] = {
      {"a tab to the next stop of 8", "\tab\tc", 4, "        ab      c\n          ^\n"},
      {"full-width characters take two", "「はい」x", 5, "「はい」x\n        ^\n"},
      {"a control character and bytes that are no UTF-8 one each",
       "a\x1B[2Jb\xE3\x81"
       "c",
       7, "a\uFFFD[2Jb\uFFFDc\n      ^\n"},
      {"a column past the end: after the last character", "ab", 9, "ab\n  ^\n"},
      {"the whole line: no caret", "#bak sky", 0, "#bak sky\n"},
      {"the line not known: nothing", "", 3, ""},
  };
  for (const auto& c : cases) {
    Diagnostic d{"script.txt", 4, Severity::error, "unknown-command", "m"};
    d.column = c.column;
    d.sourceText = c.sourceText;
    const std::string head =
        c.column > 0 ? "script.txt:4:" + std::to_string(c.column) + ": error: m" : "script.txt:4: error: m";
    EXPECT_EQ(diagnosticText(d, DiagnosticForm::source), head + " [unknown-command]\n" + c.shown) << c.name;
    EXPECT_EQ(diagnosticText(d, DiagnosticForm::plain), head + "\n") << c.name;
  }
  // A finding of a whole file shows no line, whatever it holds.
  Diagnostic whole{"game/ga", 0, Severity::note, "unused-member", "m"};
  whole.sourceText = "x";
  EXPECT_EQ(diagnosticText(whole, DiagnosticForm::source), "game/ga: note: m [unused-member]\n");
}

// The lines shown are the source's own, without a byte-order mark or CR, and
// only for findings of that file.
TEST(SourceForm, SourceLinesAreTakenWithoutTheMarkOrTheCr) {
  std::vector<Diagnostic> found = {{"script.txt", 1, Severity::error, "a", "m"},
                                   {"script.txt", 3, Severity::error, "b", "m"},
                                   {"script.txt", 9, Severity::error, "c", "m"},
                                   {"pictures/sky.png", 1, Severity::error, "d", "m"}};
  showSourceLines(found, "script.txt", "\xEF\xBB\xBF; top\r\nsecond\r\nthird");
  EXPECT_EQ(found[0].sourceText, "; top");
  EXPECT_EQ(found[1].sourceText, "third");
  EXPECT_EQ(found[2].sourceText, "");
  EXPECT_EQ(found[3].sourceText, "");
}

// A map with an entry for the empty line after the script's last LF is used.
TEST(LineMap, AMapMayCountTheLineAfterTheLastLineEnd) {
  TempGameDir dir;
  test::writeFile("text", "#bak sky\n");
  test::writeFile("harlo-source.json", R"({"version":1,"script":"text","source":"src.txt","lines":[7,8]})");
  const CheckReport report = checkGame("");
  ASSERT_EQ(report.diagnostics.size(), 1u);
  EXPECT_EQ(report.diagnostics[0].file, "src.txt");
  EXPECT_EQ(report.diagnostics[0].line, 7);
  EXPECT_EQ(report.diagnostics[0].column, 2);
}

}  // namespace
}  // namespace harlo
