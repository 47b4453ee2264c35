#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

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

TEST(ReplaceFile, FailureLeavesTheOldFileWholeAndSaysWhy) {
  TempGameDir dir;
  test::writeFile("sal2", std::string("old"));
  std::filesystem::create_directory("sub");
  const Bytes data(10, 1);
  // A folder cannot be replaced by a file: rename fails, the old name survives.
  const WriteResult folder = replaceFile("sub", data.data(), data.size());
  EXPECT_EQ(folder.outcome, WriteOutcome::renameFailed);
  EXPECT_EQ(writeFailureReason(folder), "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory("sub"));
  const WriteResult missing = replaceFile("missing-folder/sal1", data.data(), data.size());
  EXPECT_EQ(missing.outcome, WriteOutcome::createFailed);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(test::readFileBytes("sal2"), test::toBytes("old"));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) { (void)e; ++entries; }
  EXPECT_EQ(entries, 2) << "a failed write leaves no new file behind";
  EXPECT_EQ(writeFailureReason(WriteResult{}), "");
}

TEST(FileReplacement, PiecesAndRangesOfAnotherFileMakeTheNewFileOnlyAtTheEnd) {
  TempGameDir dir;
  test::writeFile("ga", std::string("old archive"));
  test::writeFile("source", std::string("0123456789"));
  ReadOnlyFile source;
  ASSERT_TRUE(openReadOnly("source", source));
  FileReplacement file;
  ASSERT_TRUE(beginReplacement("ga", file));
  appendBytes(file, "<", 1);
  appendFileRange(file, source, 3, 4);
  EXPECT_EQ(test::readFileBytes("ga"), test::toBytes("old archive"));  // until it is finished
  appendBytes(file, ">", 1);
  EXPECT_TRUE(finishReplacement(file, false));
  EXPECT_EQ(test::readFileBytes("ga"), test::toBytes("<3456>"));

  // A range the other file does not hold fails the whole file, and the old one stays.
  ASSERT_TRUE(beginReplacement("ga", file));
  appendFileRange(file, source, 8, 5);
  appendBytes(file, "more", 4);
  const WriteResult short_ = finishReplacement(file, true);
  EXPECT_EQ(short_.outcome, WriteOutcome::writeFailed);
  EXPECT_EQ(test::readFileBytes("ga"), test::toBytes("<3456>"));
  closeReadOnly(source);

  EXPECT_FALSE(beginReplacement("missing-folder/ga", file));
  EXPECT_EQ(finishReplacement(file, false).outcome, WriteOutcome::createFailed);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) { (void)e; ++entries; }
  EXPECT_EQ(entries, 2) << "no new file is left behind";
}

TEST(ReplacementLeftovers, OnlyNewFilesOfTheGivenNamesGo) {
  TempGameDir dir;
  const std::vector<std::string> gone = {"sal1.new-AbC123", "sag.new-000000", "temp.new-zZ9aQ1"};
  const std::vector<std::string> kept = {"sal1",           "sal1.new-abc",    "sal1.new-abcdefg", "sal1.new-abc_12",
                                         "sal6.new-abcdef", "xsag.new-abcdef", "sag.old-abcdef",   "notes.txt"};
  for (const std::string& name : gone) test::writeFile(name, "x");
  for (const std::string& name : kept) test::writeFile(name, "x");
  // Links and folders that look like leftovers are not ours.
  std::filesystem::create_directory("sal2.new-abcdef");
  ASSERT_EQ(::symlink("notes.txt", "sal3.new-abcdef"), 0);
  EXPECT_EQ(removeReplacementLeftovers(".", {"sal1", "sal2", "sal3", "sag", "temp"}), 3);
  for (const std::string& name : gone) EXPECT_FALSE(test::fileExists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(test::fileExists(name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory("sal2.new-abcdef"));
  EXPECT_TRUE(std::filesystem::is_symlink("sal3.new-abcdef"));
  EXPECT_EQ(removeReplacementLeftovers("no-such-folder", {"sal1"}), 0);
}

TEST(Folders, AreMadeWithTheirParentsAndProbedByARealWrite) {
  TempGameDir dir;
  EXPECT_TRUE(makeFolder("a/b/c").written());
  EXPECT_TRUE(makeFolder("a/b/c").written()) << "an existing folder is fine";
  EXPECT_TRUE(folderWritable("a/b/c"));
  EXPECT_TRUE(std::filesystem::is_empty("a/b/c")) << "the probe is gone again";
  test::writeFile("file", "x");
  const WriteResult onFile = makeFolder("file/sub");
  EXPECT_EQ(onFile.outcome, WriteOutcome::folderFailed);
  EXPECT_EQ(makeFolder("file").error, ENOTDIR);
  EXPECT_FALSE(folderWritable("missing"));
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

// The whole of a small file, or why not; nothing planted at the name makes the
// read wait or run on.
TEST(ReadWholeFile, TakesASmallRegularFileAndSaysWhyItTakesNothingElse) {
  TempGameDir dir;
  test::writeFile("small", Bytes(64, 5));
  test::writeFile("large", Bytes(65, 5));
  std::filesystem::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", "zeros"), 0);
  ASSERT_EQ(::symlink("nowhere", "dangling"), 0);
  const struct {
    const char* name;
    ReadOutcome outcome;
  } cases[] = {
      {"small", ReadOutcome::read},       {"large", ReadOutcome::tooLarge},   {"folder", ReadOutcome::notRegular},
      {"pipe", ReadOutcome::notRegular},  {"zeros", ReadOutcome::notRegular}, {"missing", ReadOutcome::missing},
      {"dangling", ReadOutcome::missing},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(3, 1);
    EXPECT_EQ(readWholeFile(c.name, bytes, 64), c.outcome) << c.name;
    EXPECT_EQ(bytes.size(), c.outcome == ReadOutcome::read ? 64u : 0u) << c.name;
  }
}

// A new file whose writer still holds it is in flight: another player's
// start-up cleaning leaves it, and takes it once the writer has gone.
TEST(ReplacementLeftovers, ANewFileStillBeingWrittenStays) {
  TempGameDir dir;
  test::writeFile("sal1.new-Ab12Cd", "half a save");
  const int writer = ::open("sal1.new-Ab12Cd", O_RDONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  EXPECT_EQ(removeReplacementLeftovers(".", {"sal1"}), 0);
  EXPECT_TRUE(test::fileExists("sal1.new-Ab12Cd"));
  ::close(writer);
  EXPECT_EQ(removeReplacementLeftovers(".", {"sal1"}), 1);
  EXPECT_FALSE(test::fileExists("sal1.new-Ab12Cd"));
}

// The merge is made of the file as it is when written, and a file that holds
// the result already is not written again.
TEST(MergeIntoFile, MergesWhatTheFileHoldsNowAndLeavesAnEqualFileAlone) {
  TempGameDir dir;
  const auto appendX = [](const std::vector<uint8_t>& now) {
    std::vector<uint8_t> merged = now;
    if (merged.empty() || merged.back() != 'x') merged.push_back('x');
    return merged;
  };
  ASSERT_TRUE(mergeIntoFile("f", "f", 16, appendX).written());
  EXPECT_EQ(test::readFileBytes("f"), test::toBytes("x"));
  test::writeFile("f", "other");  // written meanwhile by someone else
  ASSERT_TRUE(mergeIntoFile("f", "f", 16, appendX).written());
  EXPECT_EQ(test::readFileBytes("f"), test::toBytes("otherx"));
  struct stat before {
  }, after{};
  ASSERT_EQ(::stat("f", &before), 0);
  ASSERT_TRUE(mergeIntoFile("f", "f", 16, appendX).written());
  ASSERT_EQ(::stat("f", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "an equal file is left as it is";
  // Read from elsewhere (a save that came with the game), written here.
  test::writeFile("from", "old");
  ASSERT_TRUE(mergeIntoFile("to", "from", 16, appendX).written());
  EXPECT_EQ(test::readFileBytes("to"), test::toBytes("oldx"));
}

}  // namespace
}  // namespace harlo
