// The page's menus: the window's entries with the slots' state and the reading
// modes' checks, and choices that act only on entries the menus hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/volume.h"
#include "platform/core/save_location.h"
#include "save/save_slots.h"
#include "shell/reader/reading_advance.h"
#include "shell/reader/reading_layer.h"
#include "shell/web/web_menus.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

// Drives the menus by entry id and reads the outcome back from the parsed JSON or from the reader
// and audio state. That state outlives a single test, so SetUp resets it, and TearDown puts the
// volumes back for tests that follow.
class WebMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSaveLocation();
    resetReaderRecords();
    setAudioVolumes({});
  }
  void TearDown() override { setAudioVolumes({}); }
  // The entry of `menus` whose id is `id`, searched through the submenus.
  static nlohmann::json find(const nlohmann::json& entries, const std::string& id) {
    for (const auto& e : entries) {
      // An entry's own id is tried before its submenu. Entries without an id compare as "", and a
      // null result means nothing matched.
      if (e.value("id", "") == id) return e;
      if (e.contains("entries"))
        if (auto found = find(e["entries"], id); !found.is_null()) return found;
    }
    return nullptr;
  }
  // Built before SetUp and destroyed after TearDown, so both run inside the temporary folder.
  test::TempGameDir game;
};

TEST_F(WebMenus, HoldTheWindowsMenusWithTheSlotsAsTheyStand) {
  // Only this slot gets a file, so 1282 must be enabled while 1281 stays disabled and shows a
  // dash.
  test::writeFile("sal2", test::Bytes(slotFileSize, 0));
  const auto menus = nlohmann::json::parse(webMenusJson());
  ASSERT_EQ(menus.size(), 5u);
  EXPECT_EQ(menus[0]["label"], "メインメニュー(M)");
  EXPECT_EQ(menus[4]["label"], "表示(V)");
  EXPECT_EQ(find(menus, "1281").value("disabled", false), true);
  EXPECT_EQ(find(menus, "1281")["right"], "−");
  EXPECT_EQ(find(menus, "1282").value("disabled", false), false);
  EXPECT_NE(find(menus, "1282")["right"], "−");
  EXPECT_EQ(find(menus, "music:100")["checked"], true);
}

TEST_F(WebMenus, ChoicesSetTheReadingModesAndVolumes) {
  chooseWebMenuEntry("readSkip");
  chooseWebMenuEntry("music:50");
  chooseWebMenuEntry("effects:0");
  chooseWebMenuEntry("mute");
  EXPECT_TRUE(readingAdvance().readSkip);
  // Muting leaves the levels alone: music still reads 50 while muted is true.
  const AudioVolumes volumes = audioVolumes();
  EXPECT_EQ(volumes.music, 50);
  EXPECT_EQ(volumes.effects, 0);
  EXPECT_TRUE(volumes.muted);
  // Parsed after the choices, because the JSON is a snapshot that later choices do not update.
  const auto menus = nlohmann::json::parse(webMenusJson());
  EXPECT_EQ(find(menus, "readSkip")["checked"], true);
  EXPECT_EQ(find(menus, "music:50")["checked"], true);
  EXPECT_EQ(find(menus, "mute")["checked"], true);
}

TEST_F(WebMenus, IdsTheMenusDoNotHoldDoNothing) {
  // Covers levels out of range, missing or negative numbers, trailing letters, an unknown prefix
  // and a number too large for 32 bits.
  for (const char* id : {"music:500", "music:", "music:-1", "music:5x", "effects:999999", "volume:50", "", ":",
                         "1537", "1024", "1286", "99999999999", "256x"}) {
    chooseWebMenuEntry(id);
    // Volumes are not reset between ids, so the first id reported is the one that changed them.
    EXPECT_EQ(audioVolumes().music, 100) << id;
    EXPECT_EQ(audioVolumes().effects, 100) << id;
  }
}

}  // namespace
}  // namespace harlo
