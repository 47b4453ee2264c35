/*
 * Runs the built script converter as a separate process, in a temporary folder, and checks its
 * exit status, both output streams and the files it leaves. Each test prepares input files, calls
 * runTool and then reads the results from the same folder. Success is status 0 with nothing on
 * standard error; failures give 2 and a message there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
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
  // The tool's path is quoted because it may contain blanks. The arguments go to the shell as they
  // are, so an empty string passes none. The streams are caught in files in the current folder,
  // whose names a test must not use itself.
  const std::string command =
      std::string("'") + HARLO_SCRIPT_TOOL + "' " + arguments + " >tool.out 2>tool.err";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked; -1 stands for
  // a process that did not exit normally.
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
  // Compared with the expected bytes as well, since an encode and a decode that both merely copied
  // would pass the round trip.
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
  // Writing through the link would replace "keep" in the file it points to.
  std::filesystem::create_symlink("elsewhere", "ta");
  EXPECT_EQ(runTool("encode text ta").status, 0);
  EXPECT_FALSE(std::filesystem::is_symlink("ta"));
  EXPECT_EQ(readFileBytes("elsewhere"), toBytes("keep"));
}

TEST(ScriptTool, FailuresExitWith2AndSaySo) {
  TempGameDir dir;
  writeFile("text", "@a.\n");
  std::filesystem::create_directory("folder");
  // A pipe named as input would block a tool that opened it for reading.
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"encode missing ta", "harlo-script: cannot read 'missing': No such file or directory\n"},
      {"decode folder text", "harlo-script: cannot read 'folder': it is a folder\n"},
      {"encode fifo ta", "harlo-script: cannot read 'fifo': not a regular file\n"},
      {"encode text no/such/folder/ta", "harlo-script: cannot write 'no/such/folder/ta': No such file or directory\n"},
      {"encode text folder", "harlo-script: cannot write 'folder': Is a directory\n"},
      {"", "usage:"},
      {"encode text", "usage:"},
      {"encode text ta extra", "usage:"},
      {"convert text ta", "usage:"},
      {"--helpme", "harlo-script: unknown option --helpme\nusage:"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    // Searching back from position 0 can match only at the start, so each message is a prefix and
    // "usage:" need not be followed by the full text.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << c.arguments << ": " << run.err;
  }
  // Several cases name ta as output, and none of them may leave it behind.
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
