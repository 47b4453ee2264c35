/*
 * Checks the state that a script leaves for the game to read: numbered slots, slot names, the text
 * box, messages and choices. Tests write into sceneState() directly and read back through the
 * getters. Where a label table or a position is needed, start loads a script first without
 * stepping it, so the position is still 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "script/scene_state.h"
#include "tests/script/engine_fixture.h"

namespace harlo::test {
namespace {

using SceneStateTest = EngineTest;

TEST_F(SceneStateTest, StartValues) {
  // Fills the state with nonzero bytes first, so a zero read below shows that start set the field.
  std::memset(&sceneState(), 0x55, sizeof(SceneState));
  start("@x.\n");
  for (int slot = 0; slot < slotCount; ++slot) EXPECT_EQ(getSlot(slot), 0) << slot;
  for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 9, 11}) EXPECT_STREQ(slotName(slot), "") << slot;
  EXPECT_EQ(getMessageCount(), 0);
  EXPECT_EQ(getChoiceCount(), 0);
  EXPECT_EQ(getTextBox(TextBoxField::x), 173);
  EXPECT_EQ(getTextBox(TextBoxField::y), 325);
  EXPECT_EQ(getTextBox(TextBoxField::width), 440);
  EXPECT_EQ(getTextBox(TextBoxField::height), 132);
}

TEST_F(SceneStateTest, ClearSlotLeavesTheScriptsModes) {
  const std::set<int> kept{slotMask, slotTrans, slotMessage, slotWavel};
  for (int slot = 0; slot < slotCount; ++slot) sceneState().slots[slot] = 5;
  // Runs one slot beyond each end, so clearSlot must also ignore -1 and slotCount.
  for (int slot = -1; slot <= slotCount; ++slot) clearSlot(slot);
  for (int slot = 0; slot < slotCount; ++slot)
    EXPECT_EQ(getSlot(slot), kept.count(slot) ? 5 : 0) << slot;
}

TEST_F(SceneStateTest, OutOfRangeQueriesGiveNothing) {
  sceneState().slots[slotFade] = -3;
  EXPECT_EQ(getSlot(slotFade), -3) << "sign-extended";
  EXPECT_EQ(getSlot(20), 0);
  EXPECT_EQ(getSlot(-1), 0);
  EXPECT_EQ(getTextBox(static_cast<TextBoxField>(4)), 0);
  EXPECT_EQ(getTextBox(static_cast<TextBoxField>(-1)), 0);
  for (int slot : {8, 10, 12, 15, 19, 20, -1}) EXPECT_EQ(slotName(slot), nullptr) << slot;
  EXPECT_EQ(getMessageLine(getMessageCount()), nullptr);
  EXPECT_EQ(getMessageLine(-1), nullptr);
  EXPECT_EQ(getChoiceText(0), nullptr);
}

TEST_F(SceneStateTest, SetSlotNameCutsToTheBuffer) {
  // The two limits differ by one byte: of 150 bytes, slotFrame keeps 99 and slotWinkl 100.
  const std::string longName(150, 'n');
  setSlotName(slotFrame, longName.c_str());
  EXPECT_EQ(std::string(slotName(slotFrame)), longName.substr(0, 99));
  setSlotName(slotWinkl, longName.c_str());
  EXPECT_EQ(std::string(slotName(slotWinkl)), longName.substr(0, 100));
  setSlotName(slotFade, "ignored");  // no name buffer: nothing happens
}

TEST_F(SceneStateTest, DecisionKeyJumpOnlyWhenArmed) {
  start("#label target\n@at target.\n");
  decisionKeyJump();
  EXPECT_EQ(scriptPosition(), 0);
  std::strcpy(sceneState().autojampTarget, "target");
  // The slot arms the jump, not the target name. Jumping sets it back to 0, so one arming gives
  // one jump, here to offset 14, just after the label's line.
  sceneState().slots[slotAutojamp] = 1;
  decisionKeyJump();
  EXPECT_EQ(scriptPosition(), labelOffset(0));
  EXPECT_EQ(getSlot(slotAutojamp), 0);
}

TEST_F(SceneStateTest, ChoicesOutOfRangeAreIgnored) {
  start("#label a\n");
  sceneState().choiceCount = 1;
  std::strcpy(sceneState().choiceTargets[0], "a");
  // With one choice only index 0 is valid. A choice that was taken would have emptied the list.
  chooseChoice(1);
  chooseChoice(-1);
  EXPECT_EQ(getChoiceCount(), 1);
  EXPECT_EQ(scriptPosition(), 0);
  clearChoices();
  EXPECT_EQ(getChoiceCount(), 0);
}

}  // namespace
}  // namespace harlo::test
