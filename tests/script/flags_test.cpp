#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "script/flags.h"
#include "tests/script/engine_fixture.h"
#include "tests/support/case_names.h"

namespace harlo::test {
namespace {

struct ExpressionCase {
  int before;          // flag 5 (or the flag named) before
  const char* text;
  bool made;           // what evalFlagExpression answers
  int after;           // flag 5 after
};

class FlagChanges : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(FlagChanges, ChangeFlag5) {
  const ExpressionCase& c = GetParam();
  flagArray().flags[5] = static_cast<int8_t>(c.before);
  EXPECT_EQ(evalFlagExpression(c.text, FlagMode::change), c.made) << c.text;
  EXPECT_EQ(flagArray().flags[5], c.after) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Flags, FlagChanges,
                         ::testing::Values(ExpressionCase{120, "5+10", true, 127},          // capped
                                           ExpressionCase{-125, "5-10", true, -128},        // capped
                                           ExpressionCase{0, "5+2147483647", true, 127},    // no overflow
                                           ExpressionCase{0, "5-99999999999", true, -128},  // saturated, then capped
                                           ExpressionCase{9, "5=200", true, 9},             // made, but unchanged
                                           ExpressionCase{9, "5=127", true, 127},
                                           ExpressionCase{9, "5=-1", false, 9},  // negative values are refused
                                           ExpressionCase{9, "5=+3", true, 3}, ExpressionCase{9, " 5 \t= 3 ", true, 3},
                                           ExpressionCase{9, "5<3", false, 9},  // tests do not change
                                           ExpressionCase{9, "5", false, 9}, ExpressionCase{9, "5=", false, 9},
                                           ExpressionCase{9, "=3", false, 9}, ExpressionCase{9, "5==3", false, 9},
                                           ExpressionCase{9, "0x5=3", false, 9}, ExpressionCase{9, "5=3a", false, 9},
                                           ExpressionCase{9, "5=0x3", false, 9}, ExpressionCase{9, "", false, 9}),
                         (nameByText<ExpressionCase, &ExpressionCase::text>));

TEST(Flags, BlanksBetweenDigitsAreIgnored) {
  flagArray().flags[12] = 0;
  EXPECT_TRUE(evalFlagExpression("1 2= 3", FlagMode::change));
  EXPECT_EQ(flagArray().flags[12], 3);
}

TEST(Flags, IndicesOutsideTheArrayAreRefusedInBothModes) {
  for (const char* text : {"256=1", "-1=1", "99999999999=1", "256<1", "-1<1"}) {
    EXPECT_FALSE(evalFlagExpression(text, FlagMode::change)) << text;
    EXPECT_FALSE(evalFlagExpression(text, FlagMode::test)) << text;
  }
  EXPECT_TRUE(evalFlagExpression("255=4", FlagMode::change));
  EXPECT_EQ(flagArray().flags[255], 4);
}

struct TestCase {
  int flag;
  const char* text;
  bool holds;
};

class FlagTests : public ::testing::TestWithParam<TestCase> {};

TEST_P(FlagTests, TestFlag5) {
  const TestCase& c = GetParam();
  flagArray().flags[5] = static_cast<int8_t>(c.flag);
  EXPECT_EQ(evalFlagExpression(c.text, FlagMode::test), c.holds) << c.text;
  EXPECT_EQ(flagArray().flags[5], c.flag);
}

INSTANTIATE_TEST_SUITE_P(Flags, FlagTests,
                         ::testing::Values(TestCase{-1, "5<3", true}, TestCase{0, "5>-3", true},
                                           TestCase{-4, "5>-3", false}, TestCase{3, "5=3", true},
                                           TestCase{3, "5=+3", true}, TestCase{3, "5+0", false},
                                           TestCase{3, "5-0", false}, TestCase{3, "5<=3", false},
                                           TestCase{-128, "5>-2147483648", true}, TestCase{127, "5<99999999999", true}),
                         (nameByText<TestCase, &TestCase::text>));

TEST(Flags, OverlongPartsKeepTheirFirst99Bytes) {
  // 99 zeros and a 7 is cut to zeros: index 0. The dropped byte does not count.
  const std::string index = std::string(99, '0') + "7";
  flagArray().flags[0] = 0;
  EXPECT_TRUE(evalFlagExpression((index + "=1").c_str(), FlagMode::change));
  EXPECT_EQ(flagArray().flags[0], 1);
  flagArray().flags[1] = 5;
  const std::string value = "1=" + std::string(99, '0') + "x";
  EXPECT_TRUE(evalFlagExpression(value.c_str(), FlagMode::change));
  EXPECT_EQ(flagArray().flags[1], 0);
}

TEST(Flags, DirectCallsCheckTheirOperator) {
  flagArray().flags[3] = 0;
  EXPECT_FALSE(changeFlag(3, '<', 1));
  EXPECT_FALSE(changeFlag(3, '+', -1));
  EXPECT_FALSE(testFlag(3, '+', 0));
  EXPECT_FALSE(testFlag(-1, '=', 0));
  EXPECT_TRUE(isFlagOperator('='));
  EXPECT_FALSE(isFlagOperator('*'));
}

using PersistentBlock = EngineTest;

TEST_F(PersistentBlock, SurvivesARestartAndIsWrittenWhole) {
  start("@x.\n");
  EXPECT_FALSE(fileExists("sag"));
  EXPECT_EQ(flagArray().flags[200], 0);
  evalFlagExpression("200=9", FlagMode::change);
  evalFlagExpression("100=9", FlagMode::change);
  stopScriptEngine();
  EXPECT_EQ(readFileBytes("sag").size(), 128u);
  ASSERT_TRUE(startScriptEngine());
  EXPECT_EQ(flagArray().flags[200], 9);
  EXPECT_EQ(flagArray().flags[100], 0);
}

TEST_F(PersistentBlock, ShortAndLongFilesFillWhatTheyCover) {
  writeScript("", false);
  writeFile("sag", Bytes{1, 2, 0xFF});
  ASSERT_TRUE(startScriptEngine());
  EXPECT_EQ(flagArray().flags[128], 1);
  EXPECT_EQ(flagArray().flags[130], -1);
  EXPECT_EQ(flagArray().flags[131], 0);
  Bytes longer(300, 5);
  writeFile("sag", longer);
  ASSERT_TRUE(startScriptEngine());
  EXPECT_EQ(flagArray().flags[255], 5);
  EXPECT_EQ(flagArray().flags[127], 0);
}

TEST_F(PersistentBlock, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  writeFile("elsewhere", "keep");
  std::filesystem::create_symlink("elsewhere", "sag");
  start("");
  stopScriptEngine();
  EXPECT_FALSE(std::filesystem::is_symlink("sag"));
  EXPECT_EQ(readFileBytes("sag").size(), 128u);
  EXPECT_EQ(readFileBytes("elsewhere"), toBytes("keep"));
}

TEST_F(PersistentBlock, IsReplacedNotRewrittenInPlace) {
  // A second name for the old file still holds the old bytes afterwards: the
  // new block went into a new file.
  writeFile("sag", Bytes(128, 1));
  std::filesystem::create_hard_link("sag", "old");
  start("");
  flagArray().flags[128] = 2;
  stopScriptEngine();
  EXPECT_EQ(readFileBytes("sag")[0], 2);
  EXPECT_EQ(readFileBytes("old"), Bytes(128, 1));
}

TEST_F(PersistentBlock, ABlockTheFileAlreadyHoldsIsNotWrittenAgain) {
  // Quitting without a change keeps the very file (same inode); a link that
  // leads to the same bytes is still replaced by a file of our own.
  writeFile("sag", Bytes(128, 1));
  const auto before = std::filesystem::hard_link_count("sag");
  std::filesystem::create_hard_link("sag", "old");
  start("");
  stopScriptEngine();
  EXPECT_EQ(std::filesystem::hard_link_count("sag"), before + 1);
  EXPECT_FALSE(persistentBlockWrites().last.failed());

  std::filesystem::remove("sag");
  std::filesystem::create_symlink("old", "sag");
  start("");
  stopScriptEngine();
  EXPECT_FALSE(std::filesystem::is_symlink("sag"));
  EXPECT_EQ(readFileBytes("sag"), Bytes(128, 1));
}

TEST_F(PersistentBlock, AWriteThatFailsMidwayLeavesTheOldBlockWhole) {
  writeFile("sag", Bytes(128, 1));
  start("");
  flagArray().flags[128] = 2;
  {
    // The disk fills after 64 of the 128 bytes.
    FileSizeLimit full(64);
    stopScriptEngine();
  }
  EXPECT_EQ(readFileBytes("sag"), Bytes(128, 1));
  EXPECT_TRUE(leftoverTemporaries().empty());
}

// Two players of one game: each writes the flags it changed over the file as
// the other left it, at every write and at the close, whichever closes last.
TEST_F(PersistentBlock, TwoPlayersOfOneGameKeepEachOthersFlags) {
  writeFile("sag", Bytes(128, 0));
  start("");
  evalFlagExpression("201=1", FlagMode::change);
  Bytes other(128, 0);
  other[200 - 128] = 1;  // the other player's ending, written since this one started
  other[202 - 128] = 7;
  writeFile("sag", other);
  ASSERT_TRUE(writePersistentBlock().written());
  Bytes both = other;
  both[201 - 128] = 1;
  EXPECT_EQ(readFileBytes("sag"), both);
  EXPECT_EQ(flagArray().flags[200], 0) << "the run's own flags stay as its script left them";
  // A flag this run set back to what it read is a change too.
  evalFlagExpression("201=0", FlagMode::change);
  other = both;
  other[202 - 128] = 3;
  writeFile("sag", other);
  stopScriptEngine();
  Bytes expected = other;
  expected[201 - 128] = 0;
  EXPECT_EQ(readFileBytes("sag"), expected);
}

}  // namespace
}  // namespace harlo::test
