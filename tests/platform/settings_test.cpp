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

}  // namespace
}  // namespace harlo
