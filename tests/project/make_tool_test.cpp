// harlo-make as an author runs it: the build and the check in one command,
// the lines of script.txt in what it says, and its exit statuses.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

struct ToolRun {
  int status;
  std::string err;
};

ToolRun makeTool(const std::string& arguments) {
  const std::string command = std::string("'") + HARLO_MAKE_TOOL + "' " + arguments + " 2> make-err.txt";
  const int status = std::system(command.c_str());
  const test::Bytes err = test::readFileBytes("make-err.txt");
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(err.begin(), err.end())};
}

TEST(MakeTool, BuildsChecksAndNamesTheSourceLines) {
  test::TempGameDir dir;
  std::filesystem::create_directories("proj/pictures");
  test::writeFile("proj/pictures/sky.bmp", test::makeBmp(640, 300, {40, 80, 160}));
  test::writeFile("proj/script.txt", "#back sky\n\t#bak sky\n@\nはい\n.\n");

  // The check's findings as compilers print them: the source's line and a
  // caret under the column, past the tab.
  const ToolRun mistaken = makeTool("proj");
  EXPECT_EQ(mistaken.status, 1);
  EXPECT_NE(mistaken.err.find("proj/script.txt:2:3: error: unknown command \"bak\" in \"#bak sky\": the player ignores "
                              "the line; did you mean #back? [unknown-command]\n        #bak sky\n         ^\n"),
            std::string::npos)
      << mistaken.err;
  EXPECT_TRUE(std::filesystem::exists("proj/game/ta"));  // the game is made all the same

  test::writeFile("proj/script.txt", "#back sky\n@\nはい\n.\n");
  const ToolRun fixed = makeTool("-o out proj");
  EXPECT_EQ(fixed.status, 0) << fixed.err;
  EXPECT_NE(fixed.err.find("0 errors, 0 warnings, 0 notes"), std::string::npos) << fixed.err;
  EXPECT_TRUE(std::filesystem::exists("out/ga"));

  // The build's own errors in the same form; a game made outside its project
  // still names the source plainly.
  test::writeFile("proj/script.txt", "@\nはい\xE3\x81\n.\n");
  const ToolRun broken = makeTool("-o out proj");
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("proj/script.txt:2:3: error: bytes that are not UTF-8: save the script as UTF-8 "
                            "[unencodable-character]\nはい\uFFFD\n    ^\n"),
            std::string::npos)
      << broken.err;
  EXPECT_NE(broken.err.find("nothing written"), std::string::npos);
  test::writeFile("proj/script.txt", "#bak sky\n");
  const ToolRun outside = makeTool("-o out proj");
  EXPECT_EQ(outside.err.rfind("proj/script.txt:1:2: error: unknown command", 0), 0u) << outside.err;

  for (const char* usage : {"-j 0 proj", "--frobnicate", "a b", "-o"}) EXPECT_EQ(makeTool(usage).status, 2) << usage;
}

}  // namespace
}  // namespace harlo
