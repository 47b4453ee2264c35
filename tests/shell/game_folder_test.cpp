#include "shell/game_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::TempGameDir;

TEST(CommandLineTest, ReadsBothModes) {
  CommandLine line;
  std::string error;
  ASSERT_TRUE(parseCommandLine({}, line, error));
  EXPECT_FALSE(line.headless);
  EXPECT_EQ(line.gameDir, "");

  ASSERT_TRUE(parseCommandLine({"--out", "o", "game", "--headless", "--replay", "r.txt"}, line, error));
  EXPECT_TRUE(line.headless);
  EXPECT_EQ(line.replay, "r.txt");
  EXPECT_EQ(line.out, "o");
  EXPECT_EQ(line.gameDir, "game");

  ASSERT_TRUE(parseCommandLine({"--help"}, line, error));
  EXPECT_TRUE(line.help);
}

TEST(CommandLineTest, RefusesWhatItDoesNotKnow) {
  const std::vector<std::vector<std::string>> bad = {
      {"--fast"}, {"--headless", "--replay"}, {"a", "b"}, {"--replay", "r", "--out", "o"}};
  for (const auto& args : bad) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(parseCommandLine(args, line, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(CommandLineTest, TheGameFolderMustHoldAScript) {
  TempGameDir dir;
  std::filesystem::create_directory("empty");
  std::filesystem::create_directory("plain");
  test::writeFile("plain/text", "@hello.\n");
  std::filesystem::create_directory("complemented");
  test::writeFile("complemented/ta", test::complement(test::toBytes("@hello.\n")));
  std::filesystem::create_directories("folder/text");  // a folder named "text" is no script

  struct Case {
    const char* dir;
    bool good;
  };
  for (const Case& c : {Case{"missing", false}, Case{"empty", false}, Case{"folder", false}, Case{"plain", true},
                        Case{"complemented", true}}) {
    CommandLine line;
    line.gameDir = c.dir;
    std::string error;
    EXPECT_EQ(resolveCommandLine(line, error), c.good) << c.dir << ": " << error;
    if (c.good) {
      EXPECT_EQ(line.gameDir, dir.path() + "/" + c.dir);
    }
  }
}

TEST(CommandLineTest, HeadlessPathsBecomeAbsoluteBeforeTheFolderChanges) {
  TempGameDir dir;
  std::filesystem::create_directory("game");
  test::writeFile("game/text", "@hello.\n");
  CommandLine line;
  std::string error;
  ASSERT_TRUE(parseCommandLine({"--headless", "--replay", "r.txt", "--out", "shots/a", "game"}, line, error));
  ASSERT_TRUE(resolveCommandLine(line, error)) << error;
  EXPECT_EQ(line.replay, dir.path() + "/r.txt");
  EXPECT_EQ(line.out, dir.path() + "/shots/a");
  EXPECT_TRUE(std::filesystem::is_directory("shots/a"));
  ASSERT_TRUE(enterGameFolder(line, error));
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), dir.path() + "/game");

  CommandLine missing;
  missing.headless = true;
  missing.gameDir = dir.path() + "/game";
  EXPECT_FALSE(resolveCommandLine(missing, error));
}

}  // namespace
}  // namespace harlo
