// Where saves go: the per-user folder's name (which must never change, or
// players lose sight of their saves), the forced folder, and the rule that a
// save is read from the game folder until one is written in the save folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/save_location.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

// Sets an environment variable (or unsets it, for nullopt) for its life.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SaveLocationTest : public ::testing::Test {
 protected:
  ~SaveLocationTest() override { resetSaveLocation(); }
  test::TempGameDir dir;
};

TEST(SaveFolderName, IsSafeForAFileNameAndKeepsWholeCharacters) {
  struct Case {
    std::string base, name;
  };
  const Case cases[] = {
      {"MyGame-1.2_b", "MyGame-1.2_b"},
      {"My Game (CD)", "My_Game__CD_"},
      {"時計塔の約束", "時計塔の約束"},
      {"\x8e\x9e\x8c\x8e", "____"},  // a Shift-JIS name is no UTF-8: byte by byte
      {".hidden", "_hidden"},
      {"..", "_."},
      {"", "game"},
      {"a\nb\tc*?:\\", "a_b_c____"},
      {std::string(60, 'x'), std::string(48, 'x')},
      // Cut at 48 bytes without splitting a character.
      {"あいうえおかきくけこさしすせそたち", "あいうえおかきくけこさしすせそた"},
      {"x" + std::string("あいうえおかきくけこさしすせそた"), "xあいうえおかきくけこさしすせそ"},
  };
  for (const Case& c : cases) EXPECT_EQ(safeFolderName(c.base), c.name) << c.base;
}

TEST(SaveFolderName, HashIsFnv1aOfTheCanonicalPath) {
  // Fixed values: a changed hash would hide every player's saves.
  EXPECT_EQ(folderHash(""), "811c9dc5");
  EXPECT_EQ(folderHash("/games/My Game"), "50e7a892");
  EXPECT_EQ(folderHash("/media/cdrom/ゲーム"), "5215c178");
}

TEST(SaveFolderName, LivesUnderTheUsersDataFolder) {
  const ScopedVariable home("HOME", "/home/player");
  {
    const ScopedVariable data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(userSaveFolder("/games/My Game"), "/data/harlo/saves/My_Game-50e7a892");
  }
  for (const std::optional<std::string>& data : {std::optional<std::string>(), std::optional<std::string>("rel")}) {
    const ScopedVariable unset("XDG_DATA_HOME", data);
    EXPECT_EQ(userSaveFolder("/games/My Game"), "/home/player/.local/share/harlo/saves/My_Game-50e7a892");
  }
}

TEST_F(SaveLocationTest, AWritableGameFolderKeepsItsSavesUnderTheirOwnNames) {
  test::writeFile("sal1.new-Ab12Cd", "left by a killed save");
  chooseSaveLocation("");
  EXPECT_EQ(saveLocation().kind, SaveFolderKind::gameFolder);
  EXPECT_EQ(savedFileToWrite("sal1"), "sal1");
  EXPECT_EQ(savedFileToRead("sag"), "sag");
  EXPECT_EQ(saveFolderInUse(), std::filesystem::canonical(dir.path()).string());
  EXPECT_FALSE(test::fileExists("sal1.new-Ab12Cd"));
}

TEST_F(SaveLocationTest, AForcedFolderIsReadAfterTheGameFolderUntilItHoldsTheSave) {
  std::filesystem::create_directory("saves");
  test::writeFile("saves/sag.new-000000", "left by a killed write");
  test::writeFile("sal2", "from the disc");
  chooseSaveLocation("saves");  // relative: from the game folder
  const std::string saves = std::filesystem::canonical(dir.path()).string() + "/saves";
  EXPECT_EQ(saveLocation().kind, SaveFolderKind::forced);
  EXPECT_EQ(saveFolderInUse(), saves);
  EXPECT_FALSE(test::fileExists("saves/sag.new-000000"));
  EXPECT_EQ(savedFileToRead("sal2"), "sal2");
  ASSERT_TRUE(writeSavedFile("sal2", "new", 3).written());
  EXPECT_EQ(savedFileToRead("sal2"), saves + "/sal2");
  EXPECT_EQ(test::readFileBytes("sal2"), test::toBytes("from the disc"));
  // Whatever stands at the name in the save folder is what is read (and refused
  // there when it is no file), never the game folder's behind it.
  std::filesystem::create_directory("saves/sal3");
  test::writeFile("sal3", "old");
  EXPECT_EQ(savedFileToRead("sal3"), saves + "/sal3");
}

TEST_F(SaveLocationTest, AForcedFolderIsMadeOnlyWhenSomethingIsWritten) {
  chooseSaveLocation(dir.path() + "/deep/saves");
  EXPECT_FALSE(test::fileExists("deep"));
  ASSERT_TRUE(writeSavedFile("sag", "x", 1).written());
  EXPECT_TRUE(test::fileExists("deep/saves/sag"));
  test::writeFile("plain", "x");
  chooseSaveLocation(dir.path() + "/plain/saves");
  const WriteResult result = writeSavedFile("sag", "x", 1);
  EXPECT_EQ(result.outcome, WriteOutcome::folderFailed);
  EXPECT_FALSE(writeFailureReason(result).empty());
}

TEST(SystemSoftwareFolder, IsTheUsrAndOptTrees) {
  struct Case {
    const char* path;
    bool system;
  };
  const Case cases[] = {
      {"/usr", true},          {"/usr/share/games/harlo/demo", true}, {"/usr/local/share/games/x", true},
      {"/opt/mygame", true},   {"/opt", true},                        {"/usrdata/game", false},
      {"/optional/g", false},  {"/home/me/usr/game", false},          {"/", false},
      {"/media/cdrom", false},
  };
  for (const Case& c : cases) EXPECT_EQ(systemSoftwareFolder(c.path), c.system) << c.path;
}

// A game the system installed is never written, whoever plays it (root can
// write there): it saves in the user's own folder, with the probe of
// writability not even tried, and a relative saveFolder does not point into it.
TEST_F(SaveLocationTest, AGameInTheSystemsFoldersSavesInTheUsersOwnFolder) {
  const ScopedVariable data("XDG_DATA_HOME", dir.path() + "/data");
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path("/usr/share");
  for (const char* forced : {"", "saves"}) {
    chooseSaveLocation(forced);
    EXPECT_EQ(saveLocation().kind, SaveFolderKind::userFolder) << forced;
    EXPECT_EQ(saveFolderInUse(), userSaveFolder("/usr/share")) << forced;
    EXPECT_EQ(savedFileToWrite("sal1"), userSaveFolder("/usr/share") + "/sal1") << forced;
  }
  chooseSaveLocation(dir.path() + "/mine");
  EXPECT_EQ(saveLocation().kind, SaveFolderKind::forced) << "a folder named whole is obeyed";
  std::filesystem::current_path(back);
}

}  // namespace
}  // namespace harlo
