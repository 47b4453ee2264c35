// The way back, the quick slot and the slots' pictures through the headless
// runner: Backspace and a page chosen in the history give exactly the game a
// save made at that stop gives, across a choice too; the stops kept and when
// they are forgotten; F5 and F9; and the picture beside a slot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/surface.h"
#include "platform/core/virtual_keys.h"
#include "save/save_slots.h"
#include "shell/headless_runner.h"
#include "shell/reader/message_history.h"
#include "shell/reader/player_slots.h"
#include "shell/reader/reading_layer.h"
#include "shell/reader/rollback.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

namespace fs = std::filesystem;

// Four stops with a flag, a picture and the face changed between them, a
// choice, and a stop on each branch that sets a flag of its own.
const char* const story =
    "#frame frame.bmp\n"
    "#back b1.bmp\n"
    "#face f1.bmp\n"
    "@One.\n"
    "#flag 5=1\n"
    "@Two.\n"
    "#back b2.bmp\n"
    "#face f2.bmp\n"
    "#flag 6=2\n"
    "@Three\n"
    "second row.\n"
    "#flag 5+3\n"
    "@Four.\n"
    "!\n"
    "Left,left\n"
    "Right,right\n"
    "!\n"
    "#label left\n"
    "#flag 7=1\n"
    "@Went left.\n"
    "#jamp end\n"
    "#label right\n"
    "#flag 7=2\n"
    "@Went right.\n"
    "#label end\n"
    "@The end.\n";

// A replay of these lines; "step" is a Space and the wait for what it shows,
// "settle" the wait alone: each refresh after a load or a way back, and the
// new background of Three, is a transition.
std::string replay(std::initializer_list<const char*> lines) {
  std::string text;
  for (const std::string line : lines)
    text += line == "step" ? "key space\nwait 1500\n" : line == "settle" ? "wait 1500\n" : line + "\n";
  return text;
}

class WayBackTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    standardGame(story);
  }
  std::string firstMessage(const std::string& name) {
    const nlohmann::json messages = state(name)["messages"];
    return messages.empty() ? std::string() : messages[0].get<std::string>();
  }
  // What a save keeps of the game, as the runner's state shows it.
  static nlohmann::json saved(nlohmann::json s) {
    return {s["scriptOffset"], s["flags"], s["names"], s["messages"], s["choices"], s["textBox"]};
  }
};

TEST_F(WayBackTest, BackspaceGivesTheGameASaveMadeAtThatStopGives) {
  ASSERT_EQ(play(replay({"settle", "step", "command 1025", "state atTwo", "snapshot atTwo", "step", "step",
                         "state atFour", "key backspace", "key backspace", "settle", "command 1026", "state back",
                         "snapshot back"})),
            0)
      << error;
  ASSERT_EQ(firstMessage("atTwo"), "Two");
  ASSERT_EQ(firstMessage("atFour"), "Four");
  EXPECT_EQ(state("atFour")["reader"]["rollbackStops"], 4);
  // The very bytes a save at that stop wrote, the picture rebuilt the same.
  EXPECT_EQ(readFileBytes("sal2"), readFileBytes("sal1"));
  EXPECT_EQ(saved(state("back")), saved(state("atTwo")));
  EXPECT_TRUE(sameRegion(snapshot("back").get(), snapshot("atTwo").get(), 0, 0, 640, 480));
  // The stops after it are forgotten, and the history ends with it again.
  EXPECT_EQ(state("back")["reader"]["rollbackStops"], 2);
  EXPECT_EQ(state("back")["reader"]["history"]["pages"], 2);
}

TEST_F(WayBackTest, ItGoesBackAcrossAChoiceWhichCanThenBeMadeAgain) {
  ASSERT_EQ(play(replay({"settle", "step", "step", "step", "step", "state atChoice", "key down", "key enter",
                         "state left", "key backspace", "settle", "state backAtChoice", "key down", "key down",
                         "key enter", "state right"})),
            0)
      << error;
  ASSERT_EQ(state("left")["messages"][0], "Went left");
  EXPECT_EQ(state("left")["flags"][7], 1);
  EXPECT_EQ(saved(state("backAtChoice")), saved(state("atChoice")));
  EXPECT_EQ(state("backAtChoice")["flags"][7], 0);
  EXPECT_EQ(state("right")["messages"][0], "Went right");
  EXPECT_EQ(state("right")["flags"][7], 2);
}

TEST_F(WayBackTest, EnterOnAPageScrolledToInTheHistoryGoesBackToIt) {
  // At Four the history holds One to Four; two pages up is Two.
  ASSERT_EQ(play(replay({"settle", "step", "state atTwo", "step", "step", "key l", "key up", "key up",
                         "key enter", "state chosen", "settle", "state back", "key l", "key enter",
                         "state closed"})),
            0)
      << error;
  EXPECT_FALSE(state("chosen")["reader"]["history"]["open"]);
  EXPECT_EQ(saved(state("back")), saved(state("atTwo")));
  EXPECT_EQ(firstMessage("back"), "Two");
  // Unscrolled, Enter only closes it.
  EXPECT_FALSE(state("closed")["reader"]["history"]["open"]);
  EXPECT_EQ(state("closed")["scriptOffset"], state("back")["scriptOffset"]);
}

TEST_F(WayBackTest, AClickOnAnOlderPageOfTheHistoryGoesBackToItAndElsewhereCloses) {
  startHeadless(dir.path() + "/out");
  headlessWait(1500);
  for (int i = 0; i < 3; ++i) {
    headlessKey(vkSpace);
    headlessWait(1500);
  }
  ASSERT_EQ(messageHistory().pages.size(), 4u);
  headlessKey(vkPageUp);
  ASSERT_TRUE(messageHistory().open);
  // Where page Two (the second) is drawn.
  int x = 100, y = -1;
  for (int at = 0; at < 480 && y < 0; ++at)
    if (historyPageAt(x, at) == 1) y = at;
  ASSERT_GE(y, 0);
  headlessMove(x, y);
  EXPECT_EQ(messageHistory().marked, 1) << "the page under the pointer is marked";
  int newest = -1;
  for (int at = 0; at < 480 && newest < 0; ++at)
    if (historyPageAt(x, at) == 3) newest = at;
  headlessMove(x, newest);
  EXPECT_EQ(messageHistory().marked, -1) << "the page on the screen is no way back";
  headlessMove(x, y);
  headlessClick(x, y);
  EXPECT_FALSE(messageHistory().open);
  headlessWait(1500);
  EXPECT_EQ(std::string(getMessageLine(0)), "Two");
  EXPECT_EQ(flagArray().flags[6], 0);

  headlessKey(vkPageUp);
  headlessClick(5, 5);  // beside every page
  EXPECT_FALSE(messageHistory().open);
  EXPECT_EQ(std::string(getMessageLine(0)), "Two");
  finishHeadless();
}

TEST_F(WayBackTest, ALoadOrTheTitleEmptiesItAndBackspaceThenGoesNowhere) {
  // The menus' load and title show their scene at the next input, here a
  // move of the pointer as a window gets one after a menu.
  ASSERT_EQ(play(replay({"settle", "step", "command 1025", "step", "step", "command 1281", "move 5 5", "settle",
                         "state loaded", "key backspace", "settle", "state stayed", "step", "command 2304",
                         "move 5 5", "settle", "state title"})),
            0)
      << error;
  EXPECT_EQ(state("loaded")["reader"]["rollbackStops"], 1);
  EXPECT_EQ(state("loaded")["reader"]["history"]["pages"], 1);
  EXPECT_EQ(saved(state("stayed")), saved(state("loaded")));
  EXPECT_EQ(firstMessage("title"), "One");
  EXPECT_EQ(state("title")["reader"]["rollbackStops"], 1);
}

// A timed wait of the stop left behind does not step on from the one gone
// back to when it runs out.
TEST_F(WayBackTest, AWaitRunningAtTheStopLeftBehindIsDropped) {
  writeScript("@A.\n@B.\n#wait 2\n@C.\n@D.\n");
  ASSERT_EQ(play(replay({"key space", "key space", "state atC", "key backspace", "wait 5000", "state back"})), 0)
      << error;
  ASSERT_EQ(firstMessage("atC"), "C");
  EXPECT_EQ(state("atC")["timers"][1], 2000);
  EXPECT_EQ(firstMessage("back"), "B");
  EXPECT_EQ(state("back")["timers"][1], nullptr);
}

TEST_F(WayBackTest, ItKeepsTheLast200StopsAndForgetsTheOlderOnes) {
  // Each stop counts in flag 1, so that no two of them give the same record.
  writeScript("#label a\n#flag 1+1\n@Step.\n#jamp a\n");
  // The 99th stop is saved; 199 stops later it is the oldest of the 200 kept.
  std::string steps;
  for (int i = 0; i < 98; ++i) steps += "key space\n";
  steps += "state saved\ncommand 1025\n";
  for (int i = 0; i < 199; ++i) steps += "key space\n";
  steps += "state last\n";
  for (int i = 0; i < 250; ++i) steps += "key backspace\n";
  steps += "command 1026\nwait 1500\nstate oldest\n";
  ASSERT_EQ(play(steps), 0) << error;
  ASSERT_EQ(state("saved")["flags"][1], 99);
  EXPECT_EQ(state("last")["reader"]["rollbackStops"], rollbackStopLimit);
  EXPECT_EQ(readFileBytes("sal2"), readFileBytes("sal1"));
  EXPECT_EQ(state("oldest")["reader"]["rollbackStops"], 1);
}

TEST_F(WayBackTest, QuickSaveWritesItsOwnSlotAndQuickLoadGoesBackToIt) {
  ASSERT_EQ(play(replay({"settle", "key f9", "state nothing", "step", "key f5", "command 1025", "state atTwo",
                         "step", "step", "key f9", "settle", "state loaded"})),
            0)
      << error;
  // F9 with no quick save does nothing.
  EXPECT_EQ(firstMessage("nothing"), "One");
  // The same record as a slot, in a file of the player's own; the game's
  // slots are left as they were.
  ASSERT_TRUE(fs::exists("harlo-quick"));
  EXPECT_EQ(readFileBytes("harlo-quick"), readFileBytes("sal1"));
  for (const char* name : {"sal2", "sal3", "sal4", "sal5"}) EXPECT_FALSE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::exists("harlo-thumb-quick"));
  EXPECT_EQ(saved(state("loaded")), saved(state("atTwo")));
  EXPECT_EQ(state("loaded")["reader"]["history"]["pages"], 1);
  EXPECT_EQ(state("loaded")["reader"]["rollbackStops"], 1);
}

// The save screen's picks as the window records them: the load shows its
// scene at once, where the menus' command waits for the next input.
TEST_F(WayBackTest, TheSaveScreensSaveAndLoadLinesDoWhatTheScreenDid) {
  ASSERT_EQ(play(replay({"settle", "step", "slot save 2", "state atTwo", "step", "step", "slot load 2", "settle",
                         "state loaded", "slot load 3", "state empty"})),
            0)
      << error;
  EXPECT_TRUE(fs::exists("harlo-thumb2"));
  EXPECT_EQ(saved(state("loaded")), saved(state("atTwo")));
  EXPECT_EQ(state("loaded")["reader"]["rollbackStops"], 1) << "shown, and kept as the first stop";
  EXPECT_EQ(saved(state("empty")), saved(state("loaded"))) << "an empty slot loads nothing";
}

TEST_F(WayBackTest, TheSlotsPictureIsTheScreenAQuarterEachWayAndNamesItsRecord) {
  ASSERT_EQ(play(replay({"settle", "step", "snapshot saved", "command 1025"})), 0) << error;
  const Bytes record = readFileBytes("sal1");
  ASSERT_EQ(record.size(), static_cast<size_t>(slotFileSize));
  const SurfacePtr picture = snapshot("saved");
  const Thumbnail expected = makeThumbnail(picture.get(), slotRecordHash(record.data(), record.size()));
  EXPECT_EQ(readFileBytes("harlo-thumb1"), encodeThumbnail(expected));
  // An average of 4 x 4 pixels: the background's colour in its corner.
  EXPECT_EQ(expected.rgb[0], back1Colour.r);
  EXPECT_EQ(expected.rgb[1], back1Colour.g);
  EXPECT_EQ(expected.rgb[2], back1Colour.b);

  SlotSummary summary = readSlotSummary(1);
  EXPECT_TRUE(summary.saved);
  EXPECT_EQ(summary.firstRow, "Two");
  EXPECT_TRUE(summary.hasThumbnail);
  // A slot written behind the player's back (another copy of the slot) keeps
  // its text but loses a picture that is not its own.
  Bytes other = record;
  other[4] ^= 1;  // flag 0
  writeFile("sal1", other);
  summary = readSlotSummary(1);
  EXPECT_TRUE(summary.saved);
  EXPECT_FALSE(summary.hasThumbnail);
  EXPECT_FALSE(readSlotSummary(2).saved);
}

}  // namespace
}  // namespace harlo::test
