#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/files.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::Bytes;
using test::TempGameDir;

TEST(ReplaceFile, WritesAndReplacesWhole) {
  TempGameDir dir;
  const Bytes first(6552, 7), second(100, 9);
  ASSERT_TRUE(replaceFile("sal1", first.data(), first.size()));
  EXPECT_EQ(test::readFileBytes("sal1"), first);
  ASSERT_TRUE(replaceFile("sal1", second.data(), second.size()));
  EXPECT_EQ(test::readFileBytes("sal1"), second);
  // Nothing but the file itself is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) { (void)e; ++entries; }
  EXPECT_EQ(entries, 1);
}

TEST(ReplaceFile, ReplacesAPlantedLinkInsteadOfWritingThroughIt) {
  TempGameDir dir;
  test::writeFile("victim", std::string("precious"));
  ASSERT_EQ(::symlink("victim", "sag"), 0);
  const Bytes block(128, 1);
  ASSERT_TRUE(replaceFile("sag", block.data(), block.size()));
  EXPECT_EQ(test::readFileBytes("victim"), test::toBytes("precious"));
  struct stat info {};
  ASSERT_EQ(::lstat("sag", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(test::readFileBytes("sag"), block);
}

TEST(ReplaceFile, FailureLeavesTheOldFileWhole) {
  TempGameDir dir;
  test::writeFile("sal2", std::string("old"));
  // A folder cannot be replaced by a file: rename fails, the old name survives.
  std::filesystem::create_directory("sub");
  const Bytes data(10, 1);
  EXPECT_FALSE(replaceFile("sub", data.data(), data.size()));
  EXPECT_TRUE(std::filesystem::is_directory("sub"));
  EXPECT_FALSE(replaceFile("missing-folder/sal1", data.data(), data.size()));
  EXPECT_EQ(test::readFileBytes("sal2"), test::toBytes("old"));
}

TEST(ReadFile, ReadsUpToTheLimitAndRefusesWhatIsNoRegularFile) {
  TempGameDir dir;
  test::writeFile("f", Bytes(1000, 3));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(readFile("f", bytes, 600));
  EXPECT_EQ(bytes.size(), 600u);
  ASSERT_TRUE(readFile("f", bytes));
  EXPECT_EQ(bytes.size(), 1000u);
  std::filesystem::create_directory("d");
  EXPECT_FALSE(readFile("d", bytes));
  EXPECT_FALSE(readFile("none", bytes));
  // A pipe with no writer, planted as a game file, is refused at once; a plain
  // open would wait for a writer for ever.
  ASSERT_EQ(::mkfifo("sag", 0644), 0);
  EXPECT_FALSE(readFile("sag", bytes));
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace harlo
