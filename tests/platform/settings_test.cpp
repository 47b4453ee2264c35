/*
 * Checks how user settings are found, read and stored, using real files in a temporary folder that
 * is also the working directory. The tests steer the path through XDG_CONFIG_HOME and HOME, plant
 * a file, then compare the answers of userSetting and the bytes left by storeUserSettings. The
 * environment belongs to the whole process, so a variable has to be put back before its test ends,
 * or later tests would look in the wrong place.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/settings.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

TEST(UserSetting, ReadsTheGeneralSectionAndLetsTheEnvironmentOverride) {
  test::TempGameDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  ::unsetenv("HARLO_SOUNDFONT");
  std::filesystem::create_directory("harlo");
  // One key has spaces around its equals sign and one has none; both must be read. homePage stands
  // only under [Other], so asking for it must give the caller's default.
  test::writeFile("harlo/harlo.conf", std::string("[General]\nsoundFont = /a.sf2\nviewScale=2\n"
                                                  "[Other]\nhomePage=nope\n"));
  EXPECT_EQ(settingsFilePath(), dir.path() + "/harlo/harlo.conf");
  EXPECT_EQ(userSetting("soundFont"), "/a.sf2");
  EXPECT_EQ(userSetting("viewScale"), "2");
  EXPECT_EQ(userSetting("homePage", "default"), "default");
  ::setenv("HARLO_SOUNDFONT", "/b.sf2", 1);
  // The variable wins over /a.sf2 at once, with no new read of the file in between.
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
  // A new key goes behind the last key of [General], before the blank line that ends the section.
  // Lines ahead of any section header count as [General], so the file with only a comment and
  // viewScale gets no header. A file with only [Other] gets a [General] section in front. The
  // muted=7 under [Other] must stay.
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
    // With no file the config folder is missing too, so the store has to make both.
    if (c.before) {
      std::filesystem::create_directories("config/harlo");
      test::writeFile("config/harlo/harlo.conf", std::string(c.before));
    }
    // The value ends in a line break on purpose: it must not reach the file, where it would add a
    // line.
    ASSERT_TRUE(storeUserSettings({{"muted", "1\n"}}).written()) << (c.before ? c.before : "(none)");
    const test::Bytes written = test::readFileBytes("config/harlo/harlo.conf");
    EXPECT_EQ(std::string(written.begin(), written.end()), c.after) << (c.before ? c.before : "(none)");
    EXPECT_EQ(userSetting("muted"), "1");
  }
  // Several keys in one write, a second time in place.
  test::TempGameDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  // The second round must replace both lines, not add them again.
  for (int round = 0; round < 2; ++round) ASSERT_TRUE(storeUserSettings({{"a", "1"}, {"b", "2"}}).written());
  const test::Bytes written = test::readFileBytes("harlo/harlo.conf");
  EXPECT_EQ(std::string(written.begin(), written.end()), "[General]\na=1\nb=2\n");
  ::unsetenv("XDG_CONFIG_HOME");
}

// The file is read into the record once; a later change of the file is taken
// when the record is read again, not at each question.
TEST(UserSetting, AnswersFromTheRecordUntilTheFileIsReadAgain) {
  test::TempGameDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  std::filesystem::create_directory("harlo");
  test::writeFile("harlo/harlo.conf", std::string("[General]\nautoPause=1\n"));
  readUserSettings();
  EXPECT_EQ(userSetting("autoPause"), "1");
  test::writeFile("harlo/harlo.conf", std::string("[General]\nautoPause=22\n"));
  EXPECT_EQ(userSetting("autoPause"), "1");
  readUserSettings();
  EXPECT_EQ(userSetting("autoPause"), "22");
  // A store changes the record with the file, over what the file holds now.
  test::writeFile("harlo/harlo.conf", std::string("[General]\nautoPause=22\nsoundFont=/c.sf2\n"));
  // soundFont was added to the file after the last read, so finding it below shows that the store
  // merged with the file and not with the older record.
  ASSERT_TRUE(storeUserSettings({{"muted", "1"}}).written());
  EXPECT_EQ(userSetting("soundFont"), "/c.sf2");
  EXPECT_EQ(userSetting("muted"), "1");
  ::unsetenv("XDG_CONFIG_HOME");
}

// Whatever stands at the name that is no small regular file is ignored, and the
// player never writes over it.
TEST(UserSetting, WhatIsNoSmallRegularFileIsIgnoredAndNotWrittenOver) {
  const struct {
    const char* what;
    // A failed ASSERT in one of these only leaves the lambda; the lstat check after the call then
    // ends the test.
    std::function<void(const std::string&)> plant;
  } cases[] = {
      {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"a link to /dev/zero", [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"a file over 64 KiB",
       [](const std::string& path) {
         // Starts with a valid muted=1, so the default "0" expected below shows that not even the
         // beginning of an oversized file is used.
         test::writeFile(path, "[General]\nmuted=1\n" + std::string(settingsFileLimit, '#'));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempGameDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    std::filesystem::create_directory("harlo");
    c.plant("harlo/harlo.conf");
    // lstat looks at the link itself, not at /dev/zero. A file renamed over the name would bring
    // another inode number.
    struct stat before {};
    ASSERT_EQ(::lstat("harlo/harlo.conf", &before), 0);
    readUserSettings();
    EXPECT_EQ(userSetting("muted", "0"), "0");
    EXPECT_EQ(storeUserSettings({{"muted", "1"}}).outcome, WriteOutcome::notAttempted);
    struct stat after {};
    ASSERT_EQ(::lstat("harlo/harlo.conf", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  ::unsetenv("XDG_CONFIG_HOME");
}

// Without a home there is no settings file: never one in the working
// directory, which is the game's folder.
TEST(UserSetting, WithoutAHomeNothingIsReadOrWritten) {
  test::TempGameDir dir;
  const char* home = std::getenv("HOME");
  // Copied because the setenv below may invalidate the pointer; afterwards home only tells whether
  // HOME was set.
  const std::string savedHome = home ? home : "";
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "relative", 1);
  // Two decoys, in the working directory and under the relative HOME: a path built from either
  // would find a saveFolder and fail the test.
  std::filesystem::create_directories(".config/harlo");
  std::filesystem::create_directories("relative/.config/harlo");
  test::writeFile(".config/harlo/harlo.conf", std::string("saveFolder=/anywhere\n"));
  test::writeFile("relative/.config/harlo/harlo.conf", std::string("saveFolder=/anywhere\n"));
  for (bool unset : {false, true}) {
    if (unset) ::unsetenv("HOME");
    EXPECT_EQ(settingsFilePath(), "");
    EXPECT_EQ(userSetting("saveFolder"), "");
    EXPECT_EQ(storeUserSettings({{"muted", "1"}}).outcome, WriteOutcome::notAttempted);
  }
  EXPECT_EQ(test::readFileBytes(".config/harlo/harlo.conf"), test::toBytes("saveFolder=/anywhere\n"));
  // If HOME was not set at the start, the last round has already left it that way.
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace harlo
