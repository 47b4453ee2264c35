/*
 * Checks that a saved game comes back from its "sal" file, that the record keeps a fixed layout of
 * 6552 bytes, and that a damaged record or a failed write leaves things as they were. The tests
 * run a script to a known point and save it, then change the live state or the bytes on disk and
 * load again. Snapshot holds the live state for comparison. The offsets pinned in TheRecordLayout
 * are used by the other tests too, so a change of layout has to be carried into them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "save/save_slots.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"
#include "tests/script/engine_fixture.h"

namespace harlo::test {
namespace {

using Rows = std::vector<std::string>;

// Sets one flag on each side of 128, because a slot holds only the flags below it. The box's y and
// width are left out and so keep 325 and 440.
const char* const gameScript =
    "#title Game\n"
    "#midi song\n"
    "#wavel rain\n"
    "#frame frm\n"
    "#back room\n"
    "#charl girl\n"
    "#charr boy\n"
    "#face smile\n"
    "#trans on\n"
    "#message on\n"
    "#textboxx 5\n"
    "#textboxheight 77\n"
    "#flag 100=4\n"
    "#flag 200=6\n"
    "@first\nrow.\n"
    "!\nyes,y\nno,n\n!\n"
    "#label y\n@said yes.\n"
    "#label n\n@said no.\n";

// Everything a load may change: the scene state, the flags and the position.
struct Snapshot {
  SceneState scene;
  FlagArray flags;
  int32_t position;

  static Snapshot take() { return {sceneState(), flagArray(), scriptPosition()}; }
  // Comparing raw bytes covers each field of both structs, so a field added later is checked
  // without a change here.
  bool operator==(const Snapshot& other) const {
    return std::memcmp(&scene, &other.scene, sizeof scene) == 0 &&
           std::memcmp(&flags, &other.flags, sizeof flags) == 0 && position == other.position;
  }
};

class SaveSlots : public BothForms {
 protected:
  // Runs the game up to its choice and saves it in slot 2.
  void playToTheChoiceAndSave() {
    // The first step shows the message and the second reaches the choice. A failed ASSERT leaves
    // only this helper, so the calling test would run on without a save.
    start(gameScript);
    stepScript();
    stepScript();
    ASSERT_EQ(getChoiceCount(), 2);
    saveSlot(2);
  }
};

TEST_P(SaveSlots, ALoadRestoresTheSavedGame) {
  playToTheChoiceAndSave();
  const Snapshot saved = Snapshot::take();
  const int named[] = {slotMidi, slotWave, slotFrame, slotBack, slotCharl,
                       slotCharr, slotWinkl, slotWinkr, slotFace, slotTitle};
  std::vector<std::string> names;
  for (int slot : named) names.emplace_back(slotName(slot));
  // From here to the load the live state is changed on purpose, so that a load which left it alone
  // would show.
  chooseChoice(1);
  stepScript();
  restartScript();
  evalFlagExpression("100=9", FlagMode::change);
  evalFlagExpression("200=9", FlagMode::change);
  for (int slot = 0; slot < slotCount; ++slot) clearSlot(slot);

  loadSlot(2);
  const SceneState& scene = sceneState();
  EXPECT_EQ(scriptPosition(), saved.position);
  EXPECT_EQ(flagArray().flags[100], 4);
  EXPECT_EQ(flagArray().flags[200], 9) << "the persistent half is not in a slot";
  EXPECT_EQ(messageRows(), (Rows{"first", "row"}));
  EXPECT_EQ(choiceTexts(), (Rows{"yes", "no"}));
  EXPECT_EQ(std::memcmp(scene.choiceTargets, saved.scene.choiceTargets, sizeof scene.choiceTargets), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(slotName(named[i]), names[i]) << named[i];
  EXPECT_STREQ(slotName(slotWave), "rain");
  EXPECT_STREQ(slotName(slotWinkl), "wgirl");
  EXPECT_EQ(getSlot(slotWavel), 1);
  EXPECT_EQ(getSlot(slotTrans), 1);
  EXPECT_EQ(getSlot(slotMessage), 1);
  EXPECT_EQ(getTextBox(TextBoxField::x), 5);
  EXPECT_EQ(getTextBox(TextBoxField::y), 325);
  EXPECT_EQ(getTextBox(TextBoxField::height), 77);
  EXPECT_EQ(getSlot(slotRefresh), 1);
  for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 9}) EXPECT_EQ(getSlot(slot), 1) << slot;
  EXPECT_EQ(getSlot(slotTitle), 0) << "the window keeps its title until the next title command";

  chooseChoice(0);
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"said yes"});
}

TEST_P(SaveSlots, TheRecordLayout) {
  playToTheChoiceAndSave();
  const Bytes record = readFileBytes("sal2");
  ASSERT_EQ(record.size(), 6552u);
  // The position is stored low byte first: the bytes 2C 01 00 00 would be 44 + 256 = 300. The top
  // byte is made unsigned so that its shift cannot overflow an int.
  const uint32_t position = record[0] | record[1] << 8 | record[2] << 16 | uint32_t{record[3]} << 24;
  EXPECT_EQ(static_cast<int32_t>(position), scriptPosition());
  EXPECT_EQ(record[4 + 100], 4);
  EXPECT_EQ(record[132], 1);  // wavel
  EXPECT_EQ(record[133], 1);  // trans
  EXPECT_EQ(record[134], 0);  // mask
  auto text = [&](size_t at) { return std::string(reinterpret_cast<const char*>(&record[at])); };
  const char* names[] = {"song", "rain", "frm", "room", "girl", "boy", "wgirl", "wboy", "smile", "Game"};
  // Ten names of 100 bytes fill 135 to 1134, so the left wink, number 6, begins at 735.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(text(135 + 100 * i), names[i]) << i;
  EXPECT_EQ(record[1135], 1);  // message
  EXPECT_EQ(record[1136], 0);  // autojamp
  // The row count is followed by 30 rows of 40 bytes, which end at 1138 + 1200 = 2338, where the
  // choice count lies. The choice texts reach to 3539 and their targets, 100 bytes each, to 6539.
  EXPECT_EQ(record[1137], 2);
  EXPECT_EQ(text(1138 + 40), "row");
  EXPECT_EQ(record[2338], 2);
  EXPECT_EQ(text(2339 + 40), "no");
  EXPECT_EQ(text(3539 + 100), "n");
  // Four numbers of three characters: x 005, y 325, width 440, height 077.
  EXPECT_EQ(std::string(&record[6539], &record[6551]), "005325440077");
  EXPECT_EQ(record[6551], 0);
}

TEST_P(SaveSlots, AWaveThatDoesNotLoopIsNotSaved) {
  start("#wave bell\n@x.\n");
  stepScript();
  saveSlot(1);
  // Only a looping wave goes into the record, so the load also empties the name that was live at
  // the save.
  loadSlot(1);
  EXPECT_STREQ(slotName(slotWave), "");
  EXPECT_EQ(getSlot(slotWavel), 0);
}

TEST_P(SaveSlots, APendingAutojampIsRestoredWithTheCurrentTarget) {
  start("#autojamp first\n@x.\n#autojamp second\n@y.\n#label first\n@1.\n#label second\n@2.\n");
  stepScript();
  saveSlot(1);
  stepScript();
  sceneState().slots[slotAutojamp] = 0;
  // The record holds the mark but not the target. The load sets the mark again, while the jump
  // goes to "second", the target named last, and not to "first", which was pending at the save.
  loadSlot(1);
  EXPECT_EQ(getSlot(slotAutojamp), 1);
  decisionKeyJump();
  stepScript();
  EXPECT_EQ(messageRows(), Rows{"2"});
}

TEST_P(SaveSlots, AFullWinkNameIsStoredCutTo99Bytes) {
  const std::string name(99, 'c');
  start("#charl " + name + "\n@x.\n");
  stepScript();
  // The prefix "w" makes 100 characters, one more than a 100-byte field can hold with its NUL. The
  // record keeps "w" and 98 of the 99 letters.
  ASSERT_EQ(std::strlen(slotName(slotWinkl)), 100u);
  saveSlot(4);
  const Bytes record = readFileBytes("sal4");
  EXPECT_EQ(record[735 + 99], 0);
  loadSlot(4);
  EXPECT_EQ(std::string(slotName(slotWinkl)), "w" + name.substr(0, 98));
  EXPECT_EQ(std::string(slotName(slotCharl)), name);
}

TEST_P(SaveSlots, TextBoxNumbersReadBackOrFallToTheirDefaults) {
  start("@x.\n");
  stepScript();
  saveSlot(1);
  const Bytes saved = readFileBytes("sal1");
  struct Case {
    std::string digits;
    int value;
  };
  // Leading spaces and a minus sign are read, and a NUL ends the number, so "7", NUL, "x" is 7. A
  // space or letter after the digits, or a field without digits, gives 173, the default x.
  for (const Case& c : {Case{"005", 5}, Case{"12 ", 173}, Case{std::string("\0" "12", 3), 173},
                        Case{std::string("7\0" "x", 3), 7}, Case{" 42", 42}, Case{"-12", -12},
                        Case{"+9x", 173}, Case{"abc", 173}, Case{"   ", 173}, Case{"1 2", 173}}) {
    Bytes record = saved;
    std::memcpy(&record[6539], c.digits.data(), 3);
    writeFile("sal1", record);
    loadSlot(1);
    EXPECT_EQ(getTextBox(TextBoxField::x), c.value) << c.digits;
  }
  // A value only a load can bring is saved so that it loads back the same.
  for (int value : {-12, -5, 0, 999}) {
    sceneState().textBoxX = value;
    saveSlot(1);
    sceneState().textBoxX = 1;
    loadSlot(1);
    EXPECT_EQ(getTextBox(TextBoxField::x), value);
  }
}

TEST_P(SaveSlots, InvalidRecordsAreIgnoredWhole) {
  playToTheChoiceAndSave();
  const Bytes good = readFileBytes("sal2");
  stepScript();  // move on, so that an applied record would show
  const Snapshot before = Snapshot::take();
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Each entry breaks one thing in a fresh copy of the good record. Two rows and two choices are
  // in use, so damage to number 1 counts. Byte 3 is the top of the position, where 0x80 sets the
  // sign; a count of 0xFF reads as -1.
  const Case cases[] = {
      {"short", [](Bytes& r) { r.resize(6551); }},
      {"empty", [](Bytes& r) { r.clear(); }},
      {"negative position", [](Bytes& r) { r[3] = 0x80; }},
      {"31 rows", [](Bytes& r) { r[1137] = 31; }},
      {"negative rows", [](Bytes& r) { r[1137] = 0xFF; }},
      {"31 choices", [](Bytes& r) { r[2338] = 31; }},
      {"negative choices", [](Bytes& r) { r[2338] = 0x80; }},
      {"midi name without NUL", [](Bytes& r) { std::memset(&r[135], 'm', 100); }},
      {"title without NUL", [](Bytes& r) { std::memset(&r[1035], 't', 100); }},
      {"winkr without NUL", [](Bytes& r) { std::memset(&r[835], 'w', 100); }},
      {"row in use without NUL", [](Bytes& r) { std::memset(&r[1138 + 40], 'r', 40); }},
      {"choice text without NUL", [](Bytes& r) { std::memset(&r[2339], 'c', 40); }},
      {"choice target without NUL", [](Bytes& r) { std::memset(&r[3539 + 100], 'g', 100); }},
  };
  for (const Case& c : cases) {
    Bytes record = good;
    c.damage(record);
    writeFile("sal2", record);
    loadSlot(2);
    EXPECT_TRUE(Snapshot::take() == before) << c.what;
  }
  std::filesystem::remove("sal2");
  loadSlot(2);
  EXPECT_TRUE(Snapshot::take() == before) << "missing";
  std::filesystem::create_directory("sal2");
  loadSlot(2);
  EXPECT_TRUE(Snapshot::take() == before) << "a folder";
}

TEST_P(SaveSlots, RowsNotInUseAreLoadedTerminated) {
  playToTheChoiceAndSave();
  Bytes record = readFileBytes("sal2");
  // Only rows below the count need their own NUL. Row 5 is accepted although it has none, and its
  // last byte, 39, is cleared on loading.
  std::memset(&record[1138 + 5 * 40], 'r', 40);       // row 5, not in use
  std::memset(&record[2339 + 7 * 40], 'c', 40);       // choice 7, not in use
  record.resize(7000, 'x');                           // a longer file: the rest is not read
  writeFile("sal2", record);
  loadSlot(2);
  EXPECT_EQ(getMessageCount(), 2);
  EXPECT_EQ(sceneState().messageLines[5][39], 0);
  EXPECT_EQ(sceneState().choiceTexts[7][39], 0);
}

TEST_P(SaveSlots, OnlySlotsOneToFiveExist) {
  start("@x.\n");
  for (int n : {0, 6, -1}) EXPECT_EQ(saveSlot(n).outcome, WriteOutcome::notAttempted);
  EXPECT_FALSE(fileExists("sal0"));
  EXPECT_FALSE(fileExists("sal6"));
  EXPECT_FALSE(fileExists("sal-1"));
}

TEST_P(SaveSlots, SavingReplacesTheFileAndNeverWritesThroughALink) {
  start("@x.\n");
  stepScript();
  for (int n = 1; n <= 5; ++n) {
    const std::string name = "sal" + std::to_string(n);
    const std::string target = "target" + std::to_string(n);
    writeFile(target, "keep");
    std::filesystem::create_symlink(target, name);
    saveSlot(n);
    EXPECT_FALSE(std::filesystem::is_symlink(name)) << name;
    EXPECT_EQ(readFileBytes(name).size(), 6552u) << name;
    EXPECT_EQ(readFileBytes(target), toBytes("keep")) << name;
  }
  // A second name for the old file keeps the old bytes: the save was written
  // to a new file and renamed over the old one, never rewritten in place.
  std::filesystem::create_hard_link("sal3", "old3");
  const Bytes old = readFileBytes("sal3");
  // Makes the new record differ from the old one, without which the last two comparisons could not
  // tell them apart.
  sceneState().textBoxX = 9;
  saveSlot(3);
  EXPECT_EQ(readFileBytes("old3"), old);
  EXPECT_NE(readFileBytes("sal3"), old);
  EXPECT_TRUE(leftoverTemporaries().empty());
}

TEST_P(SaveSlots, AWriteThatFailsMidwayLeavesTheOldSaveWhole) {
  playToTheChoiceAndSave();
  const Bytes old = readFileBytes("sal2");
  chooseChoice(0);
  stepScript();
  {
    // The disk fills after 1000 bytes of the new record.
    FileSizeLimit full(1000);
    const WriteResult result = saveSlot(2);
    EXPECT_EQ(result.outcome, WriteOutcome::writeFailed);
    // EFBIG is the error POSIX gives for a write past the file size limit. The limit ends with the
    // block, which the later saveSlot(2) needs.
    EXPECT_EQ(result.error, EFBIG);
  }
  EXPECT_EQ(readFileBytes("sal2"), old);
  EXPECT_TRUE(leftoverTemporaries().empty());
  {
    FileSizeLimit full(1000);
    saveSlot(5);
  }
  EXPECT_FALSE(fileExists("sal5")) << "no partial file where there was none";
  EXPECT_TRUE(saveSlot(2).written());
  EXPECT_NE(readFileBytes("sal2"), old) << "with room again the save goes through";
}

INSTANTIATE_TEST_SUITE_P(BothForms, SaveSlots, ::testing::Bool(), formName);

}  // namespace
}  // namespace harlo::test
