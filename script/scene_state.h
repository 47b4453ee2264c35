#pragma once
// Scene state: the one record through which the script tells the presenter, the
// sound players and the window what the next scene must look and sound like.
//
// Commands and the block readers write it; the presenter, the sound players and
// the window read it through the functions below and acknowledge what they have
// done by clearing slots; the save slots copy its fields to a file and back.
// Texts are Shift-JIS in fixed NUL-terminated buffers, cut silently at their size.
#include <cstdint>

namespace harlo {

// The twenty numbered slots. For a named slot the value is its dirty flag.
enum Slot : int {
  slotFrame = 0,
  slotWave = 1,
  slotCharl = 2,
  slotCharr = 3,
  slotWinkl = 4,
  slotWinkr = 5,
  slotBack = 6,
  slotMidi = 7,
  slotFade = 8,      // 0 none, 1 whole screen, 2 upper 640 x 300
  slotFace = 9,
  slotMask = 10,     // 0 off, 1 black, 2 white
  slotTitle = 11,
  slotTrans = 12,    // 1: the text box lies on the half-dark frame
  slotWait = 13,     // seconds; 1 to 127 wait
  slotRefresh = 14,  // 1: show the whole scene with a transition
  slotAutojamp = 15, // 1: a decision-key jump is armed
  slotMessage = 16,  // 1: the prompt blinks while autojamp is armed
  slotResume = 17,   // 1: step once more right after this update
  slotMixkind = 18,  // transition kind 0 to 6
  slotWavel = 19,    // 1: the wave loops
};

constexpr int slotCount = 20;
// Each slot's name, as the script's words and the runner's state files say it.
extern const char* const slotWords[slotCount];
constexpr int nameSize = 100;       // names and labels: 99 bytes and a NUL
constexpr int winkNameSize = 101;   // "w" and a 99-byte character name
constexpr int maxRows = 30;         // message rows and choices
constexpr int messageRowSize = 40;  // a row holds at most 38 bytes of text
constexpr int messageRowText = 38;
constexpr int choiceTextSize = 40;  // at most 39 bytes
constexpr int choiceTargetSize = 100;

constexpr int defaultTextBoxX = 173;
constexpr int defaultTextBoxY = 325;
constexpr int defaultTextBoxWidth = 440;
constexpr int defaultTextBoxHeight = 132;

struct SceneState {
  int8_t slots[slotCount];
  char frameName[nameSize];
  char waveName[nameSize];
  char charlName[nameSize];
  char charrName[nameSize];
  char winklName[winkNameSize];
  char winkrName[winkNameSize];
  char backName[nameSize];
  char midiName[nameSize];
  char faceName[nameSize];
  char titleName[nameSize];
  char autojampTarget[nameSize];
  char messageLines[maxRows][messageRowSize];
  int32_t messageCount;
  char choiceTexts[maxRows][choiceTextSize];
  char choiceTargets[maxRows][choiceTargetSize];
  int8_t choiceCount;
  int32_t textBoxX;
  int32_t textBoxY;
  int32_t textBoxWidth;
  int32_t textBoxHeight;
};

// The one instance.
SceneState& sceneState();

// Start-up and restart values: every slot 0, every name empty, no message rows
// (row 0 empty), no choices, the default text box. autojampTarget, the message
// rows after the first and the choice rows keep what they held.
void resetSceneState();

// The value of slot 0 to 19, sign-extended; 0 for any other number.
int getSlot(int slot);
// Sets slots 0 to 9, 11, 13, 14, 15, 17 and 18 to 0; does nothing for the others.
void clearSlot(int slot);
// The name buffer of slots 0 to 7, 9 and 11; nullptr for every other number.
const char* slotName(int slot);
// Sets the name of slots 0 to 7, 9 and 11, cut to its buffer (99 bytes, 100
// for winkl and winkr); the slot's value is left alone. Other numbers: nothing.
void setSlotName(int slot, const char* text);
// Sets refresh and the dirty flags of frame, wave, charl, charr, winkl, winkr,
// back, midi and face (not title): the whole scene is rebuilt and shown, as
// after a restart or a load.
void markWholeSceneDirty();
// The text box's geometry, one number at a time.
enum class TextBoxField { x, y, width, height };
int getTextBox(TextBoxField field);
int getMessageCount();
// Row i when 0 <= i < messageCount, else nullptr.
const char* getMessageLine(int i);
int getChoiceCount();
// Choice i when 0 <= i < choiceCount, else nullptr.
const char* getChoiceText(int i);
// The target label of choice i when 0 <= i < choiceCount, else nullptr.
const char* getChoiceTarget(int i);
// Jumps to the target of choice i and withdraws the list; the caller passes
// 0 <= i < choiceCount (any other i changes nothing).
void chooseChoice(int i);
void clearChoices();
// When autojamp is armed, jumps to autojampTarget; disarms it in every case.
void decisionKeyJump();

}  // namespace harlo
