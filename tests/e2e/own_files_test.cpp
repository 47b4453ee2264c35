// The player's own files at the edges, through the program itself: a settings
// file that is a pipe, a device or 100 MB, no home at all, the leftovers a kill
// leaves of every file the player writes, a "temp" of someone else's, a link
// planted where a snapshot goes, and the seen text and the music's scratch file
// that cannot be written or that a folder stands in the way of.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

namespace fs = std::filesystem;

// Music, a second piece later, a persistent flag and three messages.
const char* const script = "#midi theme.mid\n#flag 200=5\n@one.\n#midi theme.mid\n@two.\n@three.\n";

std::string shellWord(const std::string& s) { return "'" + s + "'"; }

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class OwnFilesTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    standardGame(script);
    fs::create_directory("game");
    for (const char* file : {"ga", "wa", "fa", "text"}) fs::rename(file, std::string("game/") + file);
    for (const char* folder : {"home", "config/harlo", "state", "data"}) fs::create_directories(folder);
    root = dir.path();
  }

  int run(const std::string& replay, const std::string& options = "", const std::string* environment = nullptr) {
    return playGame(replay, options, "", "", environment);
  }

  std::string root;
};

// Each of these once blocked the player for ever, read without end, or took
// its saveFolder from the first lines of 100 MB: now the file is ignored at
// once, with one line, and the saves stay in the game's folder.
TEST_F(OwnFilesTest, ASettingsFileThatIsNoSmallRegularFileIsIgnoredAtOnce) {
  const std::string conf = "config/harlo/harlo.conf";
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(conf.c_str(), 0644), 0); }},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", conf); }},
      {"100 MB",
       [&] {
         writeFile(conf, "[General]\nsaveFolder=" + root + "/elsewhere\n");
         ASSERT_EQ(::truncate(conf.c_str(), 100 << 20), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    ASSERT_EQ(run("command 1025\n"), 0) << error;
    EXPECT_EQ(count(error, "the settings file " + root + "/" + conf + " is ignored"), 1u) << error;
    EXPECT_TRUE(fs::is_regular_file("game/sal1"));
    EXPECT_FALSE(fs::exists("elsewhere"));
    fs::remove(conf);
    fs::remove("game/sal1");
  }
}

// A game could once ship .config/harlo/harlo.conf and send its saves anywhere
// when HOME was unset.
TEST_F(OwnFilesTest, WithoutAHomeNoSettingsAreReadOrWritten) {
  fs::create_directories("game/.config/harlo");
  writeFile("game/.config/harlo/harlo.conf", "[General]\nsaveFolder=" + root + "/elsewhere\n");
  const std::string noHome = "XDG_DATA_HOME=" + shellWord(root + "/data");
  ASSERT_EQ(run("command 1025\nkey m\n", "", &noHome), 0) << error;
  EXPECT_EQ(count(error, "no home folder"), 1u) << error;
  EXPECT_TRUE(fs::is_regular_file("game/sal1"));
  EXPECT_FALSE(fs::exists("elsewhere"));
  EXPECT_EQ(readFileBytes("game/.config/harlo/harlo.conf"), toBytes("[General]\nsaveFolder=" + root + "/elsewhere\n"));
}

// What a kill in the middle of a write leaves, of every file the player
// writes, is gone after the next start; lookalikes of other names stay.
TEST_F(OwnFilesTest, StartUpClearsTheLeftoversOfEveryFileThePlayerWrites) {
  const std::string gone[] = {"game/sal1.new-Ab12Cd",         "game/sal5.new-Ab12Cd",
                              "game/sag.new-Ab12Cd",          "game/temp.new-Ab12Cd",
                              "game/harlo-seen.new-Ab12Cd",   "game/harlo-temp.new-Ab12Cd",
                              "game/.harlo-probe.new-Ab12Cd", "config/harlo/harlo.conf.new-Ab12Cd",
                              "out/shot.png.new-Ab12Cd",      "out/s.json.new-Ab12Cd"};
  const std::string kept[] = {"game/notes.new-Ab12Cd", "game/harlo-seen.new-Ab12", "config/harlo/other.new-Ab12Cd",
                              "out/other.png.new-Ab12Cd"};
  for (const std::string& name : gone) writeFile(name, "half");
  for (const std::string& name : kept) writeFile(name, "mine");
  ASSERT_EQ(run("snapshot shot\nstate s\n"), 0) << error;
  for (const std::string& name : gone) EXPECT_FALSE(fs::exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
}

// A "temp" that was there before the run was once replaced by the music and
// deleted at the end.
TEST_F(OwnFilesTest, ATempThatWasThereBeforeStaysAndTheMusicStillPlays) {
  writeFile("game/temp", "the author's notes");
  ASSERT_EQ(run("state s\n"), 0) << error;
  EXPECT_EQ(state("s")["midi"]["playing"], 1);
  EXPECT_EQ(readFileBytes("game/temp"), toBytes("the author's notes"));
  EXPECT_FALSE(fs::exists("game/harlo-temp"));
}

// A snapshot once opened a link planted at its name and wrote through it.
TEST_F(OwnFilesTest, ASnapshotReplacesALinkPlantedAtItsName) {
  writeFile("victim", "keep");
  fs::create_symlink(root + "/victim", "out/shot.png");
  ASSERT_EQ(run("snapshot shot\n"), 0) << error;
  EXPECT_EQ(readFileBytes("victim"), toBytes("keep"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("out/shot.png")));
  EXPECT_NE(snapshot("shot"), nullptr);
}

// Nothing can be written where the saves go: the seen text and the music are
// told once each, however often they are tried, beside the lost flags.
TEST_F(OwnFilesTest, FailedWritesOfTheSeenTextAndTheMusicAreToldOnceEach) {
  writeFile("blocked", "a file where the save folder should be");
  EXPECT_EQ(run("key s\nkey space\ncommand 1025\nkey space\ncommand 1026\n", "--save-dir blocked"), 1);
  EXPECT_EQ(count(error, "音楽の一時ファイル"), 1u) << error;
  EXPECT_EQ(count(error, "既読の記録（harlo-seen）を保存できませんでした"), 1u) << error;
}

// A folder at "harlo-seen" or at "temp" is said once; the music plays under
// the player's own name and the folders stay as they were.
TEST_F(OwnFilesTest, AFolderAtTheSeenTextOrAtTempIsSaidOnce) {
  fs::create_directory("game/harlo-seen");
  fs::create_directory("game/temp");
  ASSERT_EQ(run("key s\nkey space\ncommand 1025\nkey space\nstate s\n"), 0) << error;
  EXPECT_EQ(state("s")["midi"]["playing"], 1);
  EXPECT_EQ(count(error, "harlo-seen の名前に"), 1u) << error;
  EXPECT_EQ(count(error, "temp の名前にフォルダがある"), 1u) << error;
  EXPECT_TRUE(fs::is_empty("game/harlo-seen"));
  EXPECT_TRUE(fs::is_empty("game/temp"));
  EXPECT_FALSE(fs::exists("game/harlo-temp"));
}

}  // namespace
}  // namespace harlo::test
