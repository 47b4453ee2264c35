/*
 * Runs small scripts through stepScript and compares the message rows, choices, slots and unread
 * bytes after each step. A step runs commands until one that stops it, a message block, a choice
 * block, the end of the script or a limit on jumps or bytes, so the number of steps in a test is
 * part of what it checks. Most tests run for both stored forms of the script.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"
#include "tests/script/engine_fixture.h"

namespace harlo::test {
namespace {

using Rows = std::vector<std::string>;
using Stepper = BothForms;

struct BlockCase {
  const char* name;
  std::string script;
  Rows rows;
  std::string rest;  // the script left after the first step
};

class MessageBlocks : public EngineTest,
                      public ::testing::WithParamInterface<std::tuple<BlockCase, bool>> {};

TEST_P(MessageBlocks, FillTheRows) {
  const auto& [c, complemented] = GetParam();
  // The parameter here is a pair, so the stored form is passed to start by hand.
  start(c.script, complemented);
  stepScript();
  EXPECT_EQ(messageRows(), c.rows);
  EXPECT_EQ(restOfScript(), c.rest);
}

const std::string row38(38, 'a');
// A double-byte character whose lead byte would be byte 38 of the row.
const std::string wrapped = std::string(37, 'a') + "\x82\xa0" + "b";

// A row is stored at a line feed, '.', 0xFF, or when it reaches 38 bytes. An empty row is stored
// for '.' and 0xFF but not for a line feed, which is why OwnLines ends with "". In
// LeadByteMovesToTheNextRow, 0x82 would be byte 38, so the first row keeps 37 bytes and the pair
// opens the next. The full-width space is 0x81 0x40, and 0x40 is '@': outside a block bytes are
// looked at singly, so it starts one.
const BlockCase blockCases[] = {
    {"OwnLines", "@\nline one\n.\nrest", {"line one", ""}, "\nrest"},
    {"SameLine", "@hello.world\n", {"hello"}, "world\n"},
    {"BlankLinesAddNothing", "@\n\none\n\ntwo.", {"one", "two"}, ""},
    {"CrLf", "@\r\none\r\n\r\ntwo.\r\n", {"one", "two"}, "\n"},
    {"FullRowThenLf", "@" + row38 + "\n.", {row38, ""}, ""},
    {"LongLineWraps", "@" + row38 + "bc.", {row38, "bc"}, ""},
    {"LeadByteMovesToTheNextRow", "@" + wrapped + ".", {std::string(37, 'a'), "\x82\xa0" "b"}, ""},
    {"FullWidthSpaceOutsideStartsABlock", "\x81@x.", {"x"}, ""},
    {"TextBeforeIsSkipped", "skipped text @x.", {"x"}, ""},
    {"CommentsAreSkipped", ";@not.\n@yes.", {"yes"}, ""},
    {"FfEndsARowLikeTheEnd", "@ab\xff" "cd\n\xff.", {"ab", "cd", "", ""}, ""},
};

INSTANTIATE_TEST_SUITE_P(Stepper, MessageBlocks,
                         ::testing::Combine(::testing::ValuesIn(blockCases), ::testing::Bool()),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so a case name must keep to them.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_ta" : "_text");
                         });

TEST_P(Stepper, ThirtyRowsEndTheBlockAndTheRestIsReadLater) {
  std::string script = "@";
  // Rows r0 to r30 are one more than a block holds. The block ends as soon as r29 is stored, with
  // r30 and the '.' still unread.
  for (int i = 0; i < 31; ++i) script += "r" + std::to_string(i) + "\n";
  script += ".";
  start(script);
  stepScript();
  ASSERT_EQ(getMessageCount(), 30);
  EXPECT_STREQ(getMessageLine(29), "r29");
  EXPECT_EQ(getMessageLine(30), nullptr);
  EXPECT_EQ(restOfScript(), "r30\n.");
}

TEST_P(Stepper, TheThirtiethRowEndsTheBlockWhenItFills) {
  std::string script = "@";
  for (int i = 0; i < 29; ++i) script += "x\n";
  // Here the last row ends by filling up, not at a line feed, so no byte is consumed beyond its
  // 38.
  script += row38 + "tail.";
  start(script);
  stepScript();
  ASSERT_EQ(getMessageCount(), 30);
  EXPECT_EQ(std::string(getMessageLine(29)), row38);
  EXPECT_EQ(restOfScript(), "tail.");
}

TEST_P(Stepper, ABlockCutOffByTheEndRecordsEmptyRowsUpToThirty) {
  start("@one\ntwo");
  stepScript();
  // The end reads as -1, whose low byte 0xFF ends a row like a stored 0xFF. "two" is stored that
  // way, and the repeated end then adds 28 empty rows until the limit stops the block.
  ASSERT_EQ(getMessageCount(), 30);
  EXPECT_STREQ(getMessageLine(1), "two");
  EXPECT_STREQ(getMessageLine(29), "");
  EXPECT_TRUE(scriptAtEnd());
}

TEST_P(Stepper, ChoicesWithConditionsCutsAndTheClosingLine) {
  const std::string longText(45, 't');
  const std::string longTarget(120, 'g');
  // Flag 1 is 0, so "(1=0)" holds and "(1=1)" does not; "()" holds too, while "(1+0)" never does.
  // The condition is taken out of the text, and lines without a comma add nothing. An indented '!'
  // does not close the block, so "last,six" is still read, but "(1=0)!" does close it, because '!'
  // is what remains after its condition.
  start(
      "@question.\n"
      "!\n"
      "plain,one\n"
      "shown(1=0),two\n"
      "hidden(1=1),three\n"
      "empty(),four\n"
      "never(1+0),five\n"
      "no comma here\n"
      "\n"
      "(1=0)in(,paren\n" +
      longText + "," + longTarget + "\n" +
      "  !\n"
      "last,six\n"
      "(1=0)!\n"
      "after,seven\n");
  flagArray().flags[1] = 0;
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"question"});
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"question"}) << "a choice block leaves the messages";
  const Rows expected{"plain", "shown", "empty", "in", longText.substr(0, 39), "last"};
  EXPECT_EQ(choiceTexts(), expected);
  EXPECT_STREQ(getChoiceTarget(0), "one");
  EXPECT_STREQ(getChoiceTarget(3), "paren");
  EXPECT_EQ(std::string(getChoiceTarget(4)), longTarget.substr(0, 99));
  EXPECT_STREQ(getChoiceTarget(5), "six");
  EXPECT_EQ(getChoiceText(6), nullptr);
  // Only the '!' itself is consumed; its line feed is left for the next step to skip.
  EXPECT_EQ(restOfScript(), "\nafter,seven\n");
}

TEST_P(Stepper, ThirtyChoicesEndTheBlockBeforeItsClosingLine) {
  std::string script = "!\n";
  for (int i = 0; i < 30; ++i) script += "c" + std::to_string(i) + ",t\n";
  script += "!\n@next.";
  start(script);
  stepScript();
  EXPECT_EQ(getChoiceCount(), 30);
  EXPECT_EQ(restOfScript(), "!\n@next.");
  stepScript();  // the unread '!' opens a new block
  // The new block reads "@next." as a choice line without a comma, so it reaches the end of the
  // script with nothing stored.
  EXPECT_EQ(getChoiceCount(), 0);
}

TEST_P(Stepper, AChoiceBlockWhoseConditionsAllFailStillStops) {
  start("!\na(1=1),x\n!\n@after.");
  flagArray().flags[1] = 0;
  stepScript();
  EXPECT_EQ(getChoiceCount(), 0);
  // The step stops after the closing '!' even with nothing to choose, so the message that follows
  // waits for the next step.
  EXPECT_EQ(restOfScript(), "\n@after.");
}

TEST_P(Stepper, AChoiceLineCutOffByTheEndIsNotStored) {
  start("!\na,x\nb,y");
  // "b,y" has its comma but no line feed, and only a finished line is stored.
  stepScript();
  EXPECT_EQ(choiceTexts(), Rows{"a"});
}

TEST_P(Stepper, AFfByteEndsAChoiceBlock) {
  start("!\na,x\nb\xff,y\nc,z\n");
  stepScript();
  // The 0xFF ends the whole block, not just the line: the "b" already read is dropped, and "c,z"
  // is no longer taken as a choice.
  EXPECT_EQ(choiceTexts(), Rows{"a"});
  EXPECT_EQ(restOfScript(), ",y\nc,z\n");
}

TEST_P(Stepper, MegabyteLinesAreCutToTheirBuffers) {
  const std::string huge(2 << 20, 'x');
  // Each long run has 2,097,152 bytes. The message block takes 30 rows of 38, or 1140 bytes, and
  // stops in the middle of its run.
  start("#title " + huge + "\n@" + huge + ".\n!\n" + huge + "," + huge + "\n!\n@end.");
  stepScript();
  ASSERT_EQ(getMessageCount(), 30);
  EXPECT_EQ(std::string(slotName(slotTitle)), huge.substr(0, 99));
  EXPECT_EQ(std::string(getMessageLine(29)), huge.substr(0, 38));
  stepScript();  // the rest of the long row is skipped up to the choices
  ASSERT_EQ(getChoiceCount(), 1);
  EXPECT_EQ(std::string(getChoiceText(0)), huge.substr(0, 39));
  EXPECT_EQ(std::string(getChoiceTarget(0)), huge.substr(0, 99));
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"end"});
}

TEST_P(Stepper, AFileEndingInsideACommandStillRunsIt) {
  start("#frame abc");
  stepScript();
  EXPECT_STREQ(slotName(slotFrame), "abc");
  EXPECT_TRUE(scriptAtEnd());
  stepScript();
  EXPECT_STREQ(slotName(slotFrame), "abc");
}

TEST_P(Stepper, CommandsRunInOrderUntilAStoppingCommand) {
  // The step ends at #fade, so #frame has to wait for the second one; #frame does not stop, so
  // that step goes on to the message.
  start("#back room\n#fade all\n#frame f\n@text.\n");
  stepScript();
  EXPECT_EQ(getSlot(slotFade), 1) << "the later command wins";
  EXPECT_EQ(getSlot(slotResume), 1);
  EXPECT_EQ(getSlot(slotFrame), 0);
  stepScript();
  EXPECT_EQ(getSlot(slotFrame), 1);
  EXPECT_EQ(messageRows(), Rows{"text"});
}

TEST_P(Stepper, ACommentOnTheLastLineEndsAtTheEnd) {
  start("@a.\n; last #x");
  stepScript();
  stepScript();
  EXPECT_TRUE(scriptAtEnd());
  EXPECT_EQ(messageRows(), Rows{"a"});
}

TEST_P(Stepper, AnArmedAutojampMakesEveryStepWaitUnlessAWaitIsGiven) {
  // The wait of 1 is given to a step that begins armed. The first step only arms it and ends with
  // 0, the second gets 1, and in the third "#wait 4" takes precedence.
  start("#autojamp next\n@one.\n@two.\n#wait 4\n@three.\n#label next\n@jumped.\n");
  stepScript();
  EXPECT_EQ(getSlot(slotWait), 0) << "armed during the step";
  stepScript();
  EXPECT_EQ(getSlot(slotWait), 1);
  stepScript();
  EXPECT_EQ(getSlot(slotWait), 4);
  decisionKeyJump();
  EXPECT_EQ(getSlot(slotAutojamp), 0);
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"jumped"});
  clearSlot(slotWait);
  // Armed again by hand, since decisionKeyJump has cleared the slot.
  sceneState().slots[slotAutojamp] = 1;
  stepScript();  // at the end: nothing read, but the wait is still set
  EXPECT_EQ(getSlot(slotWait), 1);
}

TEST_P(Stepper, RestartGoesBackToTheTopWithRestartValues) {
  // #mask stops a step, so three are needed: title and mask, then "first", then "second".
  start("#title T\n#mask black\n@first.\n#textboxx 5\n#flag 3=2\n#flag 130=2\n@second.\n");
  stepScript();
  stepScript();
  stepScript();
  ASSERT_EQ(messageRows(), Rows{"second"});
  sceneState().slots[slotTrans] = 1;
  // Restarting also runs the first step, which ends at #mask, before #textboxx is reached. The box
  // is therefore back at 173, not 5, while flags on both sides of the saved block's start keep
  // their values.
  restartScript();
  EXPECT_EQ(getSlot(slotTrans), 0);
  EXPECT_EQ(getSlot(slotMask), 1) << "set again by the first step";
  EXPECT_EQ(getSlot(slotTitle), 1) << "dirty from the script's own title command";
  EXPECT_EQ(getTextBox(TextBoxField::x), 173);
  EXPECT_EQ(flagArray().flags[3], 2);
  EXPECT_EQ(flagArray().flags[130], 2);
  EXPECT_EQ(getSlot(slotRefresh), 1);
  for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 9}) EXPECT_EQ(getSlot(slot), 1) << slot;
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"first"});
}

TEST_P(Stepper, RestartDoesNotMarkTheTitle) {
  start("@first.\n");
  // Without a title command in the script the slot stays 0, so the restart itself leaves the title
  // unmarked. The row is there without a call to stepScript.
  restartScript();
  EXPECT_EQ(getSlot(slotTitle), 0);
  EXPECT_EQ(messageRows(), Rows{"first"});
}

TEST_P(Stepper, ChoosingAnUnknownTargetGoesOnAfterTheBlock) {
  start("!\ngo,nowhere\nok,there\n!\n@after.\n#label there\n@there.\n");
  stepScript();
  ASSERT_EQ(getChoiceCount(), 2);
  // The choices are cleared although the label is unknown, and the position stays just after the
  // block.
  chooseChoice(0);
  EXPECT_EQ(getChoiceCount(), 0);
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"after"});
  // The restart's own first step reads the block again, so both choices are back and can be chosen
  // at once.
  restartScript();
  chooseChoice(1);
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"there"});
}

TEST_P(Stepper, AJumpThatNeverStopsEndsTheStepAtItsBound) {
  start("@before.\n#label loop\n#jamp loop\n");
  stepScript();
  // Counted after the first step, so the differences cover only the looping steps. Each pass makes
  // one jump, and every step has the full limit to itself.
  const uint64_t jumps = scriptJumpCount();
  stepScript();  // returns at the bound instead of spinning for ever
  EXPECT_EQ(scriptJumpCount() - jumps, stepJumpLimit);
  EXPECT_FALSE(scriptAtEnd());
  EXPECT_EQ(messageRows(), Rows{"before"});
  stepScript();
  EXPECT_EQ(scriptJumpCount() - jumps, 2 * stepJumpLimit);
}

TEST_F(EngineTest, AStepReadsAtMostItsBoundOfBytes) {
  // Commands without a stop, more than one step may read: the step ends at the
  // bound and the next one goes on to the message.
  std::string script;
  // Each line is 7 + 90 + 1 = 98 bytes.
  const std::string line = "#frame " + std::string(90, 'f') + "\n";
  while (script.size() < stepReadLimit + 1000) script += line;
  script += "@end.";
  start(script);
  stepScript();
  EXPECT_EQ(getMessageCount(), 0);
  // A command line begun before the bound is finished, so the position may pass it by up to one
  // line.
  EXPECT_LE(scriptPosition(), static_cast<int32_t>(stepReadLimit + line.size()));
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"end"});
}

TEST(ShiftJis, ByteTests) {
  // These are the edges of the two lead ranges, 0x81 to 0x9F and 0xE0 to 0xEF. 0x181 passes
  // because only the low byte, 0x81, counts.
  for (int b : {0x81, 0x9F, 0xE0, 0xEF, 0x181}) EXPECT_TRUE(isLeadByte(b)) << b;
  for (int b : {0x80, 0xA0, 0xDF, 0xF0, 0xFC, 0x40}) EXPECT_FALSE(isLeadByte(b)) << b;
  // Trail bytes run from 0x40 to 0xFC with a gap at 0x7F.
  for (int b : {0x40, 0x7E, 0x80, 0xFC}) EXPECT_TRUE(isTrailByte(b)) << b;
  for (int b : {0x3F, 0x7F, 0xFD, 0xFF}) EXPECT_FALSE(isTrailByte(b)) << b;
}

INSTANTIATE_TEST_SUITE_P(BothForms, Stepper, ::testing::Bool(), formName);

}  // namespace
}  // namespace harlo::test
