/*
 * Checks how script bytes reach the engine: which file is opened, how single bytes, line ends and
 * the end of the file read, how a command line splits, and how labels are indexed and jumped to.
 * Tests on BothForms run once for each stored form of the script and must give the same results.
 * Many finish with readAll, which shows by what is left exactly where the code under test stopped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "tests/script/engine_fixture.h"
#include "tests/support/case_names.h"

namespace harlo::test {
namespace {

using ScriptSource = BothForms;
using ScriptFiles = EngineTest;

// Reads on until a negative value, leaving the script at its end. A stored 0xFF comes back as 255,
// not -1, and so does not stop the loop.
std::string readAll() {
  std::string out;
  for (int b = readScriptByte(); b >= 0; b = readScriptByte()) out.push_back(static_cast<char>(b));
  return out;
}

TEST_F(ScriptFiles, TaIsPreferredAndDecoded) {
  writeScript("from text\n", false);
  writeScript("from ta\xff\x80\n", true);
  ASSERT_TRUE(startScriptEngine());
  EXPECT_TRUE(scriptComplemented());
  EXPECT_EQ(readAll(), "from ta\xff\x80\n");
}

TEST_F(ScriptFiles, NeitherFileOpensButTheStartValuesAreSet) {
  // Starting resets the slots and loads the flags even when it fails to open a script: flag 200
  // takes its 7 from sag, while flag 0 lies outside the saved block and is 0.
  writeFile("sag", Bytes(128, 7));
  sceneState().slots[slotMask] = 2;
  EXPECT_FALSE(startScriptEngine());
  EXPECT_FALSE(scriptOpen());
  EXPECT_EQ(getSlot(slotMask), 0);
  EXPECT_EQ(flagArray().flags[0], 0);
  EXPECT_EQ(flagArray().flags[200], 7);
  EXPECT_EQ(readScriptByte(), -1);
  EXPECT_TRUE(scriptAtEnd());
}

TEST_F(ScriptFiles, AFolderNamedTaIsPassedOver) {
  // POSIX systems let a folder be opened for reading and fail only at the read, so a successful
  // open is not enough to choose ta.
  std::filesystem::create_directory("ta");
  writeScript("plain", false);
  ASSERT_TRUE(startScriptEngine());
  EXPECT_FALSE(scriptComplemented());
}

TEST_P(ScriptSource, CarriageReturnsDropOneAtATime) {
  // A CR is dropped and the byte after it is returned as it is, even if that is another CR:
  // "b\r\r\n" reads as "b\r\n". A CR as the last byte reads as the end.
  start("a\r\nb\r\r\nc\r");
  EXPECT_EQ(readAll(), "a\nb\r\nc");
}

TEST_P(ScriptSource, EndOfFileReadsAsMinusOneUntilRepositioned) {
  start("xy");
  EXPECT_EQ(readScriptByte(), 'x');
  EXPECT_EQ(readScriptByte(), 'y');
  // Reading the last byte does not set the indicator; only a read past it does.
  EXPECT_FALSE(scriptAtEnd());
  EXPECT_EQ(readScriptByte(), -1);
  EXPECT_TRUE(scriptAtEnd());
  EXPECT_EQ(readScriptByte(), -1);
  setScriptPosition(1);
  EXPECT_FALSE(scriptAtEnd());
  EXPECT_EQ(readScriptByte(), 'y');
}

TEST_P(ScriptSource, PushBackReturnsTheSameByteAndMovesThePositionBack) {
  start("ab");
  const int first = readScriptByte();
  EXPECT_EQ(scriptPosition(), 1);
  unreadScriptByte(first);
  EXPECT_EQ(scriptPosition(), 0);
  EXPECT_EQ(readScriptByte(), 'a');
  // Pushing back the end value does nothing, so a caller may unread whatever it got without
  // testing it first.
  unreadScriptByte(-1);
  EXPECT_EQ(readScriptByte(), 'b');
  EXPECT_EQ(scriptPosition(), 2);
}

TEST_P(ScriptSource, PositionsBeyondTheEndReadAsTheEnd) {
  start("abc");
  // The position is kept as given, not cut to the size, and the failed read does not move it.
  setScriptPosition(100);
  EXPECT_EQ(readScriptByte(), -1);
  EXPECT_EQ(scriptPosition(), 100);
  setScriptPosition(-5);  // refused: the position stays
  EXPECT_EQ(scriptPosition(), 100);
}

struct CommandLineCase {
  const char* line;  // after the '#'
  const char* word;
  const char* argument;
  const char* rest;  // what the next reads return
};

class CommandLines : public EngineTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLines, SplitIntoWordAndArgument) {
  const CommandLineCase& c = GetParam();
  start(c.line);
  char word[100];
  char argument[100];
  // Filled with 'x' so that a line without an argument passes only if readCommandLine itself
  // writes the empty string.
  std::memset(argument, 'x', sizeof argument);
  readCommandLine(word, 100, argument, 100);
  EXPECT_STREQ(word, c.word);
  EXPECT_STREQ(argument, c.argument);
  EXPECT_EQ(readAll(), c.rest);
}

const std::string longWord(150, 'w');
const std::string longArgument(150, 'a');

// Blanks before the argument are skipped but those after it are kept: "back  \t bg01 \nx" gives
// "bg01 ". A leading blank ends the word at once and leaves it empty. A 0xFF ends the word or the
// argument as a line feed does, so "fa\xffrest\n" leaves "rest\n" unread.
INSTANTIATE_TEST_SUITE_P(
    ScriptSource, CommandLines,
    ::testing::Values(CommandLineCase{"fade\nnext", "fade", "", "next"},
                      CommandLineCase{"fade", "fade", "", ""},
                      CommandLineCase{"back  \t bg01 \nx", "back", "bg01 ", "x"},
                      CommandLineCase{"title\tA B\r\n", "title", "A B", ""},
                      CommandLineCase{"title A\r\r\nx", "title", "A\r", "x"},
                      CommandLineCase{"fade   \nx", "fade", "", "x"},
                      CommandLineCase{" arg\n", "", "arg", ""},
                      CommandLineCase{"fa\xffrest\n", "fa", "", "rest\n"},
                      CommandLineCase{"frame a\xff" "b\n", "frame", "a", "b\n"},
                      CommandLineCase{"frame   \xff" "b\n", "frame", "", "b\n"}),
    (nameByText<CommandLineCase, &CommandLineCase::line>));

TEST_F(ScriptFiles, OverlongWordsAndArgumentsAreCutAndTheLineConsumed) {
  start("#" + longWord + " " + longArgument + "\nnext");
  // The '#' is taken first because readCommandLine expects to start just after it. Each buffer of
  // 100 holds 99 bytes and the NUL; the 51 bytes cut off are still read, or they would show up
  // before "next".
  ASSERT_EQ(readScriptByte(), '#');
  char word[100];
  char argument[100];
  readCommandLine(word, 100, argument, 100);
  EXPECT_EQ(std::string(word), longWord.substr(0, 99));
  EXPECT_EQ(std::string(argument), longArgument.substr(0, 99));
  EXPECT_EQ(readAll(), "next");
}

TEST_P(ScriptSource, LabelsAreFoundWhereverAHashStands) {
  // The index takes every "#label", even inside a message, a comment or a choice block. Repeated
  // names get an entry each, so there are eight, and a jump finds the first.
  const std::string script =
      "#label start\n"
      "@text #label inblock\n.\n"
      "; comment #label incomment\n"
      "!a,b #label inchoice\n!\n"
      "#label trail  \n"
      "#label\n"
      "#label start\n"
      "#label last";
  start(script);
  ASSERT_EQ(labelCount(), 8);
  const char* names[] = {"start", "inblock", "incomment", "inchoice", "trail  ", "", "start", "last"};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(labelName(i), names[i]) << i;
  // Each offset is just after its line; the last line has no LF.
  EXPECT_EQ(labelOffset(0), static_cast<int32_t>(std::strlen("#label start\n")));
  EXPECT_EQ(labelOffset(7), static_cast<int32_t>(script.size()));
  // Building the index reads the whole script, yet must leave reading at the top.
  EXPECT_EQ(scriptPosition(), 0);

  jumpToLabel("inblock");
  EXPECT_EQ(readAll().substr(0, 2), ".\n");
  jumpToLabel("start");  // the first of the two
  EXPECT_EQ(scriptPosition(), labelOffset(0));
  jumpToLabel("trail");  // trailing blanks are part of the name
  EXPECT_EQ(scriptPosition(), labelOffset(0));
  jumpToLabel("trail  ");
  EXPECT_EQ(scriptPosition(), labelOffset(4));
  // An empty name is a name like others: it finds the bare "#label" line, entry 5.
  jumpToLabel("");
  EXPECT_EQ(scriptPosition(), labelOffset(5));
  jumpToLabel("Start");  // case matters: unknown, nothing moves
  EXPECT_EQ(scriptPosition(), labelOffset(5));
  jumpToLabel("last");
  EXPECT_EQ(readScriptByte(), -1);
  jumpToLabel("start");  // the end is left again
  EXPECT_FALSE(scriptAtEnd());
  EXPECT_EQ(readScriptByte(), '@');
}

TEST_P(ScriptSource, LabelsWithCrLfEndsMatchThoseWithLf) {
  // The CR must not become part of the name, and the offset must lie after the LF; otherwise the
  // read after the jump would give a byte instead of the end.
  start("#label one\r\n@a\r\n.\r\n#label two\r\n");
  ASSERT_EQ(labelCount(), 2);
  EXPECT_STREQ(labelName(1), "two");
  jumpToLabel("two");
  EXPECT_EQ(readScriptByte(), -1);
}

TEST_F(ScriptFiles, LongLabelNamesCompareOnTheirFirst99Bytes) {
  const std::string stem(99, 'n');
  start("#label " + stem + "A\n#label " + stem + "B\n#label x\n");
  ASSERT_EQ(labelCount(), 3);
  EXPECT_EQ(std::string(labelName(0)), stem);
  jumpToLabel("x");
  // Stored names and the name asked for are both cut to 99 bytes, so the differing 'A' and 'B' at
  // byte 100 are lost.
  jumpToLabel((stem + "B").c_str());  // the same 99 bytes: the first wins
  EXPECT_EQ(scriptPosition(), labelOffset(0));
}

TEST_F(ScriptFiles, AMillionLabelsIndexAndJumpWithoutQuadraticWork) {
  std::string script;
  constexpr int count = 1000000;
  // The longest line, "#label L999999\n", has 15 bytes, so 16 for each label is enough.
  script.reserve(count * 16);
  for (int i = 0; i < count; ++i) script += "#label L" + std::to_string(i) + "\n";
  script += "#label L0\n";  // a late duplicate does not displace the first
  // No time is asserted: quadratic work, about 10^12 steps here, would show as a test that does
  // not finish.
  start(script);
  ASSERT_EQ(labelCount(), count + 1);
  for (int i : {count - 1, 0, count / 2, 17}) {
    jumpToLabel(("L" + std::to_string(i)).c_str());
    EXPECT_EQ(scriptPosition(), labelOffset(i));
  }
  const int32_t before = scriptPosition();
  jumpToLabel("L1000000");
  EXPECT_EQ(scriptPosition(), before);
}

TEST_F(ScriptFiles, StopReleasesTheTableAndWritesThePersistentBlock) {
  start("#label a\n");
  // Flag 255 is the last one saved. The file holds 128 bytes, so the flag is byte 127, kept as a
  // signed value.
  flagArray().flags[255] = -3;
  stopScriptEngine();
  EXPECT_EQ(labelCount(), 0);
  EXPECT_FALSE(scriptOpen());
  const Bytes sag = readFileBytes("sag");
  ASSERT_EQ(sag.size(), 128u);
  EXPECT_EQ(static_cast<int8_t>(sag[127]), -3);
}

INSTANTIATE_TEST_SUITE_P(BothForms, ScriptSource, ::testing::Bool(), formName);

}  // namespace
}  // namespace harlo::test
