#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/game_fixture.h"

namespace harlo::test {
namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the built tool in the current folder with `arguments` (already quoted).
ToolRun runTool(const std::string& arguments) {
  const std::string command =
      std::string("'") + HARLO_SCRIPT_TOOL + "' " + arguments + " >tool.out 2>tool.err";
  const int raw = std::system(command.c_str());
  ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {}};
  const Bytes out = readFileBytes("tool.out");
  const Bytes err = readFileBytes("tool.err");
  run.out.assign(out.begin(), out.end());
  run.err.assign(err.begin(), err.end());
  std::filesystem::remove("tool.out");
  std::filesystem::remove("tool.err");
  return run;
}

TEST(ScriptTool, EncodeAndDecodeAreInverse) {
  TempGameDir dir;
  Bytes plain = toBytes("#title A\r\n@\x82\xa0text.\n\xff");
  plain.push_back(0);
  writeFile("text", plain);
  ToolRun run = runTool("encode text ta");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFileBytes("ta"), complement(plain));
  run = runTool("decode ta back");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFileBytes("back"), plain);
}

TEST(ScriptTool, AnEmptyScriptConverts) {
  TempGameDir dir;
  writeFile("text", Bytes{});
  EXPECT_EQ(runTool("encode text ta").status, 0);
  EXPECT_TRUE(fileExists("ta"));
  EXPECT_EQ(readFileBytes("ta").size(), 0u);
}

TEST(ScriptTool, TheOutputReplacesALinkInsteadOfWritingThroughIt) {
  TempGameDir dir;
  writeFile("text", "@a.\n");
  writeFile("elsewhere", "keep");
  std::filesystem::create_symlink("elsewhere", "ta");
  EXPECT_EQ(runTool("encode text ta").status, 0);
  EXPECT_FALSE(std::filesystem::is_symlink("ta"));
  EXPECT_EQ(readFileBytes("elsewhere"), toBytes("keep"));
}

TEST(ScriptTool, FailuresExitWith2AndSaySo) {
  TempGameDir dir;
  writeFile("text", "@a.\n");
  std::filesystem::create_directory("folder");
  for (const char* arguments :
       {"encode missing ta", "decode folder text", "encode text no/such/folder/ta", "encode text folder",
        "", "encode text", "encode text ta extra", "convert text ta", "--helpme"}) {
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.err, "") << arguments;
  }
  EXPECT_FALSE(fileExists("ta"));
}

TEST(ScriptTool, HelpGoesToStandardOutput) {
  TempGameDir dir;
  const ToolRun run = runTool("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("encode TEXT TA"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace harlo::test
