/*
 * Holds the one scene record and the bounded access to it that the script side and its consumers
 * share. A slot number selects both a value in the slots array and, for some slots, a name buffer.
 * Value and name are set separately, so setting a name does not mark its slot dirty. Message rows
 * and choices count as present only below their counts, so setting a count to 0 withdraws them
 * without erasing their bytes. Taking a choice or an armed autojamp moves the script position
 * through jumpToLabel.
 */
#include "script/scene_state.h"

#include <cstring>
#include <initializer_list>

#include "script/script_source.h"
#include "script/script_trace.h"

namespace harlo {

// Indexed by Slot value, so the order here must follow the enum.
const char* const slotWords[slotCount] = {
    "frame", "wave",  "charl", "charr", "winkl",   "winkr",    "back",    "midi",   "fade",    "face",
    "mask",  "title", "trans", "wait",  "refresh", "autojamp", "message", "resume", "mixkind", "wavel",
};
namespace {

SceneState scene{};

// Which slots a consumer acknowledges by clearing them; the modes that only the
// script changes (mask, trans, message, wavel) are left alone.
bool clearable(int slot) {
  switch (slot) {
    case slotMask:
    case slotTrans:
    case slotMessage:
    case slotWavel:
      return false;
    default:
      // The range test also covers clearSlot, which indexes the slots with no check of its own.
      return slot >= 0 && slot < slotCount;
  }
}

char* slotNameBuffer(int slot) {
  switch (slot) {
    case slotFrame: return scene.frameName;
    case slotWave: return scene.waveName;
    case slotCharl: return scene.charlName;
    case slotCharr: return scene.charrName;
    case slotWinkl: return scene.winklName;
    case slotWinkr: return scene.winkrName;
    case slotBack: return scene.backName;
    case slotMidi: return scene.midiName;
    case slotFace: return scene.faceName;
    case slotTitle: return scene.titleName;
    default: return nullptr;
  }
}

}  // namespace

SceneState& sceneState() { return scene; }

void resetSceneState() {
  std::memset(scene.slots, 0, sizeof scene.slots);
  for (char* name : {scene.frameName, scene.waveName, scene.charlName, scene.charrName,
                     scene.backName, scene.midiName, scene.faceName, scene.titleName})
    std::memset(name, 0, nameSize);
  // Cleared apart from the loop above because these two buffers are one byte longer than nameSize.
  std::memset(scene.winklName, 0, winkNameSize);
  std::memset(scene.winkrName, 0, winkNameSize);
  scene.messageCount = 0;
  scene.messageLines[0][0] = '\0';
  scene.choiceCount = 0;
  scene.textBoxX = defaultTextBoxX;
  scene.textBoxY = defaultTextBoxY;
  scene.textBoxWidth = defaultTextBoxWidth;
  scene.textBoxHeight = defaultTextBoxHeight;
}

int getSlot(int slot) {
  if (slot < 0 || slot >= slotCount) return 0;
  return scene.slots[slot];
}

void clearSlot(int slot) {
  if (clearable(slot)) scene.slots[slot] = 0;
}

const char* slotName(int slot) { return slotNameBuffer(slot); }

void setSlotName(int slot, const char* text) {
  char* name = slotNameBuffer(slot);
  if (!name) return;
  // The size must match the buffer slotNameBuffer returned. A 120-byte text keeps 99 bytes in
  // frameName, with the NUL at index 99, but 100 bytes in winklName.
  const size_t size = (slot == slotWinkl || slot == slotWinkr) ? winkNameSize : nameSize;
  const size_t length = strnlen(text, size - 1);
  std::memcpy(name, text, length);
  name[length] = '\0';
}

void markWholeSceneDirty() {
  for (int slot : {slotFrame, slotWave, slotCharl, slotCharr, slotWinkl, slotWinkr, slotBack,
                   slotMidi, slotFace, slotRefresh})
    scene.slots[slot] = 1;
}

int getTextBox(TextBoxField field) {
  switch (field) {
    case TextBoxField::x: return scene.textBoxX;
    case TextBoxField::y: return scene.textBoxY;
    case TextBoxField::width: return scene.textBoxWidth;
    case TextBoxField::height: return scene.textBoxHeight;
    default: return 0;
  }
}

int getMessageCount() { return scene.messageCount; }

const char* getMessageLine(int i) {
  // The maxRows test keeps the index inside the array even if the count, writable through
  // sceneState, were larger.
  if (i < 0 || i >= scene.messageCount || i >= maxRows) return nullptr;
  return scene.messageLines[i];
}

int getChoiceCount() { return scene.choiceCount; }

const char* getChoiceText(int i) {
  if (i < 0 || i >= scene.choiceCount || i >= maxRows) return nullptr;
  return scene.choiceTexts[i];
}

const char* getChoiceTarget(int i) {
  if (i < 0 || i >= scene.choiceCount || i >= maxRows) return nullptr;
  return scene.choiceTargets[i];
}

void chooseChoice(int i) {
  const char* target = getChoiceTarget(i);
  if (!target) return;
  if (tracing()) [[unlikely]] trace("choice %d taken: %s", i + 1, scene.choiceTexts[i]);
  jumpToLabel(target);
  // The list is withdrawn even when the label is unknown; jumpToLabel then leaves the script
  // position where it was.
  scene.choiceCount = 0;
}

void clearChoices() { scene.choiceCount = 0; }

void decisionKeyJump() {
  if (scene.slots[slotAutojamp] == 1) {
    if (tracing()) [[unlikely]] trace("decision key: the autojamp is taken");
    jumpToLabel(scene.autojampTarget);
  }
  // Cleared whether or not the jump found its label, so one arming serves one key press at most.
  scene.slots[slotAutojamp] = 0;
}

}  // namespace harlo
