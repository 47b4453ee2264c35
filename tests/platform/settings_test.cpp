#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/settings.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

TEST(UserSetting, ReadsTheGeneralSectionAndLetsTheEnvironmentOverride) {
  test::TempGameDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  ::unsetenv("HARLO_SOUNDFONT");
  std::filesystem::create_directory("harlo");
  test::writeFile("harlo/harlo.conf", std::string("[General]\nsoundFont = /a.sf2\nviewScale=2\n"
                                                  "[Other]\nhomePage=nope\n"));
  EXPECT_EQ(settingsFilePath(), dir.path() + "/harlo/harlo.conf");
  EXPECT_EQ(userSetting("soundFont"), "/a.sf2");
  EXPECT_EQ(userSetting("viewScale"), "2");
  EXPECT_EQ(userSetting("homePage", "default"), "default");
  ::setenv("HARLO_SOUNDFONT", "/b.sf2", 1);
  EXPECT_EQ(userSetting("soundFont"), "/b.sf2");
  ::unsetenv("HARLO_SOUNDFONT");
  ::unsetenv("XDG_CONFIG_HOME");
}

// One key changed in place, everything else kept, whatever shape the file has.
TEST(UserSetting, StoringAKeyKeepsTheRestOfTheFile) {
  struct Case {
    const char* before;  // nullptr: no file
    const char* after;
  };
  const Case cases[] = {
      {nullptr, "[General]\nmuted=1\n"},
      {"", "[General]\nmuted=1\n"},
      {"[General]\nviewScale=2\nmuted=0\n\n[Other]\nmuted=7\n",
       "[General]\nviewScale=2\nmuted=1\n\n[Other]\nmuted=7\n"},
      {"[General]\nviewScale=2\n\n[Other]\nx=1\n", "[General]\nviewScale=2\nmuted=1\n\n[Other]\nx=1\n"},
      {"; mine\nviewScale=3\n", "; mine\nviewScale=3\nmuted=1\n"},
      {"[Other]\nx=1\n", "[General]\nmuted=1\n[Other]\nx=1\n"},
      {"[Other]\nx=1\n[General]\nsoundFont=/a.sf2\n", "[Other]\nx=1\n[General]\nsoundFont=/a.sf2\nmuted=1\n"},
  };
  for (const Case& c : cases) {
    test::TempGameDir dir;
    ::setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
    if (c.before) {
      std::filesystem::create_directories("config/harlo");
      test::writeFile("config/harlo/harlo.conf", std::string(c.before));
    }
    ASSERT_TRUE(storeUserSettings({{"muted", "1\n"}}).written()) << (c.before ? c.before : "(none)");
    const test::Bytes written = test::readFileBytes("config/harlo/harlo.conf");
    EXPECT_EQ(std::string(written.begin(), written.end()), c.after) << (c.before ? c.before : "(none)");
    EXPECT_EQ(userSetting("muted"), "1");
  }
  // Several keys in one write, a second time in place.
  test::TempGameDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  for (int round = 0; round < 2; ++round) ASSERT_TRUE(storeUserSettings({{"a", "1"}, {"b", "2"}}).written());
  const test::Bytes written = test::readFileBytes("harlo/harlo.conf");
  EXPECT_EQ(std::string(written.begin(), written.end()), "[General]\na=1\nb=2\n");
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace harlo
