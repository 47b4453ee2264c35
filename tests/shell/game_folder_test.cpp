/*
 * Follows a command line from its arguments to the folder the game runs in. parseCommandLine fills
 * a CommandLine or gives an error, resolveCommandLine then checks the folder and makes the paths
 * absolute, and enterGameFolder changes into it last. gameForFirstStart stands apart and answers
 * with the demo's folder or an empty string. The tests that touch the disk use relative names,
 * which works because TempGameDir makes its own folder the current one.
 */
#include "shell/game_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/save_location.h"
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

  // The game folder is the one bare word and may stand between options. The same CommandLine is
  // filled again by each call.
  ASSERT_TRUE(parseCommandLine({"--out", "o", "game", "--headless", "--replay", "r.txt"}, line, error));
  EXPECT_TRUE(line.headless);
  EXPECT_EQ(line.replay, "r.txt");
  EXPECT_EQ(line.out, "o");
  EXPECT_EQ(line.gameDir, "game");

  ASSERT_TRUE(parseCommandLine({"--help"}, line, error));
  EXPECT_TRUE(line.help);
}

TEST(CommandLineTest, RefusesWhatItDoesNotKnow) {
  // A flag's index of 256 or -1 is refused, and so is a value of 128 or -129, the nearest ones
  // outside a signed byte. Other rows pair options that do not go together, such as --check with
  // --flag, or leave out a partner, such as --sarif without --check. No row may be empty, since
  // the loop prints args[0].
  const std::vector<std::vector<std::string>> bad = {
      {"--fast"}, {"--headless", "--replay"}, {"a", "b"}, {"--replay", "r", "--out", "o"}, {"--text-out"},
      {"--check", "--text-out", "lines"},
      {"--flag", "256=1"}, {"--flag", "3=128"}, {"--flag", "3=-129"}, {"--flag", "3"}, {"--flag", "-1=0"},
      {"--flag", "3=1x"}, {"--flag", "3=+"}, {"--flag", "=1"}, {"--flag"}, {"--start-at", ""}, {"--start-at"},
      {"--check", "--start-at", "a"}, {"--check", "--flag", "1=1"}, {"--check", "--record", "r"},
      {"--headless", "--record", "r", "--replay", "r", "--out", "o"}, {"--sarif"}, {"--check", "--json", "--sarif"}};
  for (const auto& args : bad) {
    // Made anew for each row, so a message left by an earlier row cannot pass for this one's.
    CommandLine line;
    std::string error;
    EXPECT_FALSE(parseCommandLine(args, line, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(CommandLineTest, ReadsTheStartAndTheRecording) {
  CommandLine line;
  std::string error;
  ASSERT_TRUE(parseCommandLine({"--start-at", "終わり", "--flag", "3=5", "--flag", "200=-128", "--flag", "3=+1",
                                "--record", "play.replay", "game"},
                               line, error))
      << error;
  EXPECT_TRUE(line.startAtGiven);
  EXPECT_EQ(line.startAt, "終わり");
  // A flag named twice is kept twice, in the order given: index 3 has the value 5 in the first
  // entry and 1 in the third.
  ASSERT_EQ(line.flags.size(), 3u);
  EXPECT_EQ(line.flags[0].index, 3);
  EXPECT_EQ(line.flags[0].value, 5);
  EXPECT_EQ(line.flags[1].index, 200);
  EXPECT_EQ(line.flags[1].value, -128);
  EXPECT_EQ(line.flags[2].value, 1);
  EXPECT_EQ(line.record, "play.replay");
  ASSERT_TRUE(parseCommandLine({"--headless", "--replay", "r", "--out", "o", "--flag", "0=0"}, line, error));
  // The parse above had set this to true in the same object, so parsing has to reset what an
  // earlier call left.
  EXPECT_FALSE(line.startAtGiven);
  ASSERT_TRUE(parseCommandLine({"--check", "--sarif"}, line, error));
  EXPECT_TRUE(line.sarif);
}

TEST(CommandLineTest, TheGameFolderMustHoldAScript) {
  TempGameDir dir;
  std::filesystem::create_directory("empty");
  std::filesystem::create_directory("plain");
  test::writeFile("plain/text", "@hello.\n");
  std::filesystem::create_directory("complemented");
  // A script may also be stored under the name "ta" with its bytes complemented. Either form alone
  // makes a folder a game.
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
      // Resolving replaces the relative name with the absolute path, here "plain" with the
      // temporary folder's path and "/plain".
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
  ASSERT_TRUE(parseCommandLine({"--headless", "--replay", "r.txt", "--out", "shots/a", "--text-out", "lines", "game"},
                               line, error));
  // Has to come before enterGameFolder: once the current folder is the game's, "r.txt" would be
  // looked for inside it. The output folder is created here with its parent, while r.txt need not
  // exist yet.
  ASSERT_TRUE(resolveCommandLine(line, error)) << error;
  EXPECT_EQ(line.replay, dir.path() + "/r.txt");
  EXPECT_EQ(line.textOut, dir.path() + "/lines");
  EXPECT_EQ(line.out, dir.path() + "/shots/a");
  EXPECT_TRUE(std::filesystem::is_directory("shots/a"));
  ASSERT_TRUE(enterGameFolder(line, error));
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // getcwd gives a path without symbolic links, so this comparison also needs dir.path() to be
  // free of them.
  EXPECT_EQ(std::string(cwd), dir.path() + "/game");

  // The folder is good, but a headless run without a replay and an output folder is refused here
  // as well, not only by the parser.
  CommandLine missing;
  missing.headless = true;
  missing.gameDir = dir.path() + "/game";
  EXPECT_FALSE(resolveCommandLine(missing, error));
}

// A window started with no folder where there is no game plays the installed
// demo until the demo has run once for this user (it leaves "sag" in the user's
// save folder, or beside it when its folder is writable); then the user chooses.
TEST(CommandLineTest, TheFirstStartWithoutAGamePlaysTheDemo) {
  TempGameDir dir;
  // Points XDG_DATA_HOME into the temporary folder for this test and puts the old value back at
  // the end. Declared after dir, it is destroyed first, so the variable is restored before the
  // folder goes.
  struct DataHome {
    // Empty means the variable was not set, which the destructor answers with unsetenv. The value
    // is copied because setenv may invalidate the pointer from getenv.
    std::optional<std::string> old;
    explicit DataHome(const std::string& path) {
      if (const char* value = std::getenv("XDG_DATA_HOME")) old = value;
      ::setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~DataHome() { old ? ::setenv("XDG_DATA_HOME", old->c_str(), 1) : ::unsetenv("XDG_DATA_HOME"); }
  } dataHome(dir.path() + "/data");
  std::filesystem::create_directories("share/demo");
  test::writeFile("share/demo/ta", test::complement(test::toBytes("@hello.\n")));
  const std::string demo = std::filesystem::canonical("share/demo").string();
  std::filesystem::create_directory_symlink(demo, "demo-link");
  const std::string demoLink = dir.path() + "/demo-link";
  std::filesystem::create_directory("elsewhere");
  std::filesystem::current_path("elsewhere");

  const CommandLine none;
  EXPECT_EQ(gameForFirstStart(none, demoLink), demo);  // the real folder: its saves are keyed by it
  CommandLine named;
  named.gameDir = "/games/other";
  EXPECT_EQ(gameForFirstStart(named, demoLink), "");
  EXPECT_EQ(gameForFirstStart(none, dir.path() + "/missing"), "");
  // Lands in "elsewhere", now the current folder, and a script there is enough to keep the demo
  // from starting.
  test::writeFile("text", "@a game here.\n");
  EXPECT_EQ(gameForFirstStart(none, demoLink), "");
  std::filesystem::remove("text");

  const std::string saves = userSaveFolder(demo);
  std::filesystem::create_directories(saves);
  EXPECT_EQ(gameForFirstStart(none, demoLink), demo) << "a save folder without flags is no finished run";
  test::writeFile(saves + "/sag", std::string(128, '\0'));
  EXPECT_EQ(gameForFirstStart(none, demoLink), "");
  // Taken away so that the next check depends only on the "sag" in the demo's own folder.
  std::filesystem::remove(saves + "/sag");
  test::writeFile(demo + "/sag", std::string(128, '\0'));
  EXPECT_EQ(gameForFirstStart(none, demoLink), "");
}

}  // namespace
}  // namespace harlo
