// Where saves go and what the player says about them, through the program
// itself: a forced save folder, a read-only game folder with the per-user folder,
// saves read from the game folder until replaced, a full disk, planted links,
// pipes and folders at the save names, and "sag" written as soon as a persistent
// flag changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/core/save_location.h"
#include "shell/headless_runner.h"
#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

namespace fs = std::filesystem;

// Music, a persistent flag (200) and three messages.
const char* const script = "#midi theme.mid\n#flag 200=5\n@one.\n@two.\n@three.\n";

std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class SavesTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    standardGame(script);
    fs::create_directory("game");
    for (const char* file : {"ga", "wa", "fa", "text"}) fs::rename(file, std::string("game/") + file);
    for (const char* folder : {"data", "config", "home", "state"}) fs::create_directory(folder);
    root = dir.path();
  }

  int run(const std::string& replay, const std::string& options = "", const std::string& before = "",
          const std::string& wrapper = "") {
    return playGame(replay, options, before, wrapper);
  }

  std::string root;
};

TEST_F(SavesTest, TheSaveFolderCanBeForcedFromTheCommandLineOrTheSettings) {
  struct Case {
    const char* how;
    std::string options, before, setting;
  };
  const std::string forced = root + "/forced";
  const Case cases[] = {
      {"--save-dir", "--save-dir forced", "", ""},
      {"saveFolder in harlo.conf", "", "", "[General]\nsaveFolder=" + forced + "\n"},
      {"HARLO_SAVEFOLDER", "", "HARLO_SAVEFOLDER=" + shellQuoted(forced) + " ", ""},
      {"--save-dir before the setting", "--save-dir forced", "", "[General]\nsaveFolder=" + root + "/other\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all("forced");
    fs::remove_all("config/harlo");
    if (!c.setting.empty()) {
      fs::create_directories("config/harlo");
      writeFile("config/harlo/harlo.conf", c.setting);
    }
    ASSERT_EQ(run("key space\ncommand 1025\nstate s\n", c.options, c.before), 0) << c.how << ": " << error;
    EXPECT_EQ(state("s")["saveFolder"], forced) << c.how;
    EXPECT_EQ(state("s")["midi"]["playing"], 1) << c.how;
    EXPECT_EQ(readFileBytes("forced/sal1").size(), 6552u) << c.how;
    EXPECT_EQ(readFileBytes("forced/sag").at(200 - 128), 5) << c.how;
    EXPECT_EQ(entries("game"), (std::set<std::string>{"fa", "ga", "text", "wa"})) << c.how;
    EXPECT_FALSE(fileExists("other")) << c.how;
  }
}

TEST_F(SavesTest, ASaveIsReadFromTheGameFolderUntilASaveReplacesIt) {
  // Saves that came with the game: slot 2 at "two", and the flags.
  ASSERT_EQ(run("key space\ncommand 1026\n"), 0) << error;
  const Bytes disc = readFileBytes("game/sal2");
  ASSERT_EQ(disc.size(), 6552u);
  Bytes flags(128, 0);
  flags[130 - 128] = 9;
  writeFile("game/sag", flags);

  ASSERT_EQ(run("state start\ncommand 1282\nstate loaded\nkey space\ncommand 1026\n", "--save-dir forced"), 0)
      << error;
  EXPECT_EQ(state("start")["flags"][130], 9) << "sag from the game folder";
  EXPECT_EQ(state("loaded")["messages"], nlohmann::json::parse(R"(["two"])"));
  ASSERT_EQ(readFileBytes("forced/sal2").size(), 6552u);
  EXPECT_EQ(readFileBytes("game/sal2"), disc) << "the game folder is only read";

  ASSERT_EQ(run("command 1282\nstate loaded\n", "--save-dir forced"), 0) << error;
  EXPECT_EQ(state("loaded")["messages"], nlohmann::json::parse(R"(["three"])")) << "the new save wins";
  EXPECT_EQ(state("loaded")["flags"][130], 9) << "sag in the save folder now";
  EXPECT_EQ(readFileBytes("game/sag"), flags);
}

TEST_F(SavesTest, AReadOnlyGameFolderSavesInTheUsersOwnFolder) {
  // Root writes through mode bits: only a read-only mount stops it.
  std::string wrapper;
  if (::geteuid() == 0) {
    wrapper = "unshare -m sh -c 'mount --bind game game && mount -o remount,bind,ro game && exec \"$@\"' sh";
    if (std::system(("cd " + shellQuoted(root) + " && unshare -m sh -c 'mount --bind game game && mount -o "
                     "remount,bind,ro game && ! touch game/probe' 2> /dev/null")
                        .c_str()) != 0)
      GTEST_SKIP() << "running as root, where mode bits do not stop a write, and no private read-only mount "
                      "could be made (unshare -m and mount)";
  } else {
    ASSERT_EQ(::chmod("game", 0555), 0);
  }
  const std::string own = root + "/data/harlo/saves/game-" + folderHash(fs::canonical("game").string());
  fs::create_directories(own);
  writeFile(own + "/sal1.new-Qw12Er", "left by a killed save");
  writeFile(own + "/notes", "the player's own");

  const int status = run("key space\ncommand 1025\nstate s\n", "", "", wrapper);
  ::chmod("game", 0755);
  ASSERT_EQ(status, 0) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(state("s")["saveFolder"], own);
  EXPECT_EQ(state("s")["midi"]["playing"], 1) << "the music's scratch file went to the user's folder too";
  EXPECT_EQ(readFileBytes(own + "/sal1").size(), 6552u);
  EXPECT_EQ(readFileBytes(own + "/sag").at(200 - 128), 5);
  EXPECT_EQ(entries(own), (std::set<std::string>{"harlo-thumb1", "notes", "sag", "sal1"}))
      << "leftovers cleared, temp removed, the slot's picture beside it";
  EXPECT_EQ(entries("game"), (std::set<std::string>{"fa", "ga", "text", "wa"}));
}

TEST_F(SavesTest, AFullDiskKeepsTheOldSaveAndTellsWhy) {
  ASSERT_EQ(run("command 1025\n", "--save-dir forced"), 0) << error;
  const Bytes old = readFileBytes("forced/sal1");
  ASSERT_EQ(old.size(), 6552u);
  // No file may grow past 2048 bytes (4 blocks of the shell's 512): "sag" fits,
  // a slot does not. The limit's signal is ignored so that the write fails as
  // on a full disk.
  EXPECT_EQ(run("key space\ncommand 1025\n", "--save-dir forced", "ulimit -f 4; trap '' XFSZ; "), 1) << error;
  EXPECT_NE(error.find("セーブ1に保存できませんでした"), std::string::npos) << error;
  EXPECT_NE(error.find(root + "/forced"), std::string::npos) << error;
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(readFileBytes("forced/sal1"), old);
  EXPECT_EQ(entries("forced"), (std::set<std::string>{"harlo-thumb1", "sag", "sal1"}));
}

TEST_F(SavesTest, PlantedLinksPipesAndFoldersAtSaveNamesAreNeverWrittenThroughOrWaitedOn) {
  writeFile("victim", "keep");
  const std::string victim = root + "/victim";
  for (const char* folder : {"game", "forced"}) {
    SCOPED_TRACE(folder);
    const std::string at = std::string(folder) + "/";
    fs::create_directories(folder);
    fs::create_symlink(victim, at + "sal1");
    ASSERT_EQ(::mkfifo((at + "sal2").c_str(), 0644), 0);
    fs::create_directory(at + "sal3");
    ASSERT_EQ(::mkfifo((at + "sag").c_str(), 0644), 0);
    fs::create_symlink(victim, at + "temp");
    const std::string options = folder == std::string("forced") ? "--save-dir forced" : "";
    EXPECT_EQ(run("command 1281\ncommand 1282\ncommand 1283\nkey space\ncommand 1025\ncommand 1026\n"
                  "command 1027\nstate s\n",
                  options),
              1)
        << error;
    EXPECT_EQ(state("s")["messages"], nlohmann::json::parse(R"(["two"])")) << "no load applied";
    EXPECT_EQ(state("s")["midi"]["playing"], 1);
    EXPECT_NE(error.find("セーブ3に保存できませんでした"), std::string::npos) << error;
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    EXPECT_EQ(readFileBytes("victim"), toBytes("keep"));
    for (const char* name : {"sal1", "sal2", "sag"}) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at + name))) << name;
      EXPECT_EQ(readFileBytes(at + name).size(), name == std::string("sag") ? 128u : 6552u) << name;
    }
    EXPECT_TRUE(fs::is_directory(at + "sal3"));
    EXPECT_TRUE(fs::is_symlink(at + "temp")) << "a link at temp is not the player's: left as it was";
    EXPECT_FALSE(fileExists(at + "harlo-temp")) << "the music's own scratch file went at the close";
    for (const char* name : {"sal1", "sal2", "sal3", "sag", "temp"}) fs::remove_all(at + name);
  }
}

// In the runner itself: the bytes of "sag" are on the disk before the close.
TEST_F(SavesTest, APersistentFlagIsWrittenAtTheNextIdleMoment) {
  fs::current_path("game");
  writeFile("text", std::string("@one.\n#flag 5=1\n@two.\n#flag 200=3\n@three.\n#flag 201-4\n@four.\n"));
  startHeadless(root + "/out");
  headlessKey(32);
  EXPECT_FALSE(fileExists("sag")) << "flags 0 to 127 are not kept in sag";
  headlessKey(32);
  Bytes sag = readFileBytes("sag");
  ASSERT_EQ(sag.size(), 128u);
  EXPECT_EQ(sag[200 - 128], 3);
  headlessKey(32);
  EXPECT_EQ(static_cast<int8_t>(readFileBytes("sag")[201 - 128]), -4);
  sag = readFileBytes("sag");
  finishHeadless();
  EXPECT_EQ(readFileBytes("sag"), sag) << "the same bytes as at the close";
  EXPECT_TRUE(headlessRunner().saveFailures.empty());
  fs::current_path(root);
}

// The first save kept in the user's own folder says where it went, once: not
// again in that run nor in the next, and never for the game's own folder.
TEST_F(SavesTest, TheFirstSaveInTheUsersOwnFolderSaysWhereItWent) {
  fs::current_path("game");
  const auto folderBoxes = [] {
    std::vector<std::string> boxes;
    for (const std::string& call : headlessRunner().hostCalls)
      if (call.rfind("save folder ", 0) == 0) boxes.push_back(call);
    return boxes;
  };
  const std::string own = root + "/own";
  struct Back {
    ~Back() { resetSaveLocation(); }
  } back;
  for (int run = 0; run < 2; ++run) {
    saveLocation() = SaveLocation{SaveFolderKind::userFolder, fs::current_path().string(), own};
    startHeadless(root + "/out");
    headlessCommand(1025 + run);
    headlessCommand(1027 + run);
    const std::vector<std::string> boxes = folderBoxes();
    finishHeadless();
    ASSERT_EQ(boxes.size(), run == 0 ? 1u : 0u) << run;
    if (run == 0) {
      EXPECT_NE(boxes[0].find(own), std::string::npos) << boxes[0];
    }
  }
  resetSaveLocation();
  startHeadless(root + "/out");
  headlessCommand(1025);
  EXPECT_TRUE(folderBoxes().empty());
  finishHeadless();
  fs::current_path(root);
}

// "sag" cannot be written (a folder stands at its name, as when the save folder
// is read-only): only flags that would be lost are told, in the player's words.
TEST_F(SavesTest, AFailedWriteOfTheFlagsIsToldOnlyWhenAPersistentFlagWouldBeLost) {
  fs::current_path("game");
  fs::create_directory("sag");
  struct Case {
    const char* script;
    size_t told;
  } cases[] = {
      {"@one.\n#flag 5=1\n@two.\n@three.\n", 0},                  // no persistent flag changed
      {"@one.\n#flag 200=1\n@two.\n#flag 200=0\n@three.\n", 1},   // told while playing; back as read at the close
      {"@one.\n#flag 200=3\n@two.\n@three.\n", 2},                // told while playing and at the close
  };
  for (const Case& c : cases) {
    writeFile("text", std::string(c.script));
    startHeadless(root + "/out");
    for (int i = 0; i < 3; ++i) headlessKey(32);
    finishHeadless();
    const std::vector<std::string>& told = headlessRunner().saveFailures;
    ASSERT_EQ(told.size(), c.told) << c.script;
    for (const std::string& text : told) {
      EXPECT_NE(text.find("クリア情報"), std::string::npos) << text;
      EXPECT_EQ(text.find("sag"), std::string::npos) << text;
      EXPECT_NE(text.find("Is a directory"), std::string::npos) << text;
    }
  }
  fs::current_path(root);
}

}  // namespace
}  // namespace harlo::test
