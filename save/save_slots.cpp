#include "save/save_slots.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/save_location.h"
#include "platform/core/trace.h"
#include "script/flags.h"
#include "script/numbers.h"
#include "script/scene_state.h"
#include "script/script_source.h"

namespace harlo {
namespace {

// The fields of a slot record, by byte offset; numbers are little-endian.
constexpr size_t positionAt = 0;         // 4: script position, signed 32-bit
constexpr size_t flagsAt = 4;            // 128: flags 0 to 127
constexpr size_t wavelAt = 132;          // 1
constexpr size_t transAt = 133;          // 1
constexpr size_t maskAt = 134;           // 1
constexpr size_t namesAt = 135;          // 10 x 100: the names in the order below
constexpr size_t messageAt = 1135;       // 1: the message slot
constexpr size_t autojampAt = 1136;      // 1: the autojamp slot
constexpr size_t messageCountAt = 1137;  // 1: low byte of messageCount
constexpr size_t messageLinesAt = 1138;  // 30 x 40
constexpr size_t choiceCountAt = 2338;   // 1
constexpr size_t choiceTextsAt = 2339;   // 30 x 40
constexpr size_t choiceTargetsAt = 3539; // 30 x 100
constexpr size_t textBoxAt = 6539;       // 4 x 3 ASCII digits
constexpr size_t reservedAt = 6551;      // 1: written 0, never read
constexpr size_t flagsInSlot = 128;
constexpr size_t textBoxDigits = 3;

static_assert(reservedAt + 1 == slotFileSize);
// The fields follow each other without a gap, so writing each one writes the
// whole record.
static_assert(flagsAt == positionAt + 4 && wavelAt == flagsAt + flagsInSlot && transAt == wavelAt + 1 &&
              maskAt == transAt + 1 && namesAt == maskAt + 1);
static_assert(autojampAt == messageAt + 1 && messageCountAt == autojampAt + 1 &&
              messageLinesAt == messageCountAt + 1 && choiceTextsAt == choiceCountAt + 1);
static_assert(reservedAt == textBoxAt + 4 * textBoxDigits);
static_assert(namesAt + 10 * nameSize == messageAt);
static_assert(messageLinesAt + sizeof SceneState::messageLines == choiceCountAt);
static_assert(choiceTextsAt + sizeof SceneState::choiceTexts == choiceTargetsAt);
static_assert(choiceTargetsAt + sizeof SceneState::choiceTargets == textBoxAt);

// The names as the record stores them, which is not the order of the slots.
constexpr int storedNames[] = {slotMidi, slotWave, slotFrame, slotBack,
                               slotCharl, slotCharr, slotWinkl, slotWinkr, slotFace, slotTitle};

constexpr int defaultTextBox[] = {defaultTextBoxX, defaultTextBoxY, defaultTextBoxWidth,
                                  defaultTextBoxHeight};

using Record = uint8_t[slotFileSize];

bool validSlotNumber(int n) { return n >= 1 && n <= slotFiles; }

int32_t* textBoxField(SceneState& scene, int which) {
  int32_t* fields[] = {&scene.textBoxX, &scene.textBoxY, &scene.textBoxWidth, &scene.textBoxHeight};
  return fields[which];
}

bool hasNul(const uint8_t* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// Three characters for a text-box number. The commands keep the numbers within
// 0 to 999 ("%.3d": 5 is 005); a load can bring -99 to -1, which are written so
// that they load back as they were ("-12", " -5"), and nothing else can occur.
void formatTextBox(int32_t value, uint8_t* out) {
  if (value > 999) value = 999;
  if (value < -99) value = -99;
  // By hand rather than with snprintf: the way back makes a record at every
  // stop the reader is shown.
  const bool negative = value < 0;
  const int magnitude = negative ? -value : value;
  out[0] = static_cast<uint8_t>('0' + magnitude / 100);
  out[1] = static_cast<uint8_t>('0' + magnitude / 10 % 10);
  out[2] = static_cast<uint8_t>('0' + magnitude % 10);
  if (negative) {
    // "%3d": "-12", " -5".
    out[0] = magnitude >= 10 ? '-' : ' ';
    if (magnitude < 10) out[1] = '-';
  }
}

// Three characters ended by a NUL, read as a number with leading white space
// and a sign; empty text, or anything left after the number, gives the default.
int32_t parseTextBox(const uint8_t* field, int32_t fallback) {
  char text[textBoxDigits + 1];
  std::memcpy(text, field, textBoxDigits);
  text[textBoxDigits] = '\0';
  const char* at = text;
  while (*at == ' ' || (*at >= '\t' && *at <= '\r')) ++at;
  int32_t value;
  return parseWholeNumber(at, true, value) ? value : fallback;
}

}  // namespace

void makeSlotRecord(uint8_t* record) {
  SceneState& scene = sceneState();
  // Every byte of the record is written below, once (a record is made at
  // every stop the reader is shown, for the way back).
  const int32_t position = scriptPosition();
  for (int i = 0; i < 4; ++i)
    record[positionAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(position) >> (8 * i));
  std::memcpy(record + flagsAt, flagArray().flags, flagsInSlot);
  record[wavelAt] = static_cast<uint8_t>(scene.slots[slotWavel]);
  record[transAt] = static_cast<uint8_t>(scene.slots[slotTrans]);
  record[maskAt] = static_cast<uint8_t>(scene.slots[slotMask]);
  for (int i = 0; i < 10; ++i) {
    uint8_t* field = record + namesAt + static_cast<size_t>(i) * nameSize;
    const int slot = storedNames[i];
    if (slot == slotWave && scene.slots[slotWavel] != 1) {
      std::memset(field, 0, nameSize);  // empty
      continue;
    }
    // winkl and winkr may hold 100 bytes ("w" and a 99-byte name); the field
    // keeps its first 99 so that it always ends with its NUL.
    std::memcpy(field, slotName(slot), nameSize);
    field[nameSize - 1] = 0;
  }
  record[messageAt] = static_cast<uint8_t>(scene.slots[slotMessage]);
  record[autojampAt] = static_cast<uint8_t>(scene.slots[slotAutojamp]);
  record[messageCountAt] = static_cast<uint8_t>(scene.messageCount);
  std::memcpy(record + messageLinesAt, scene.messageLines, sizeof scene.messageLines);
  record[choiceCountAt] = static_cast<uint8_t>(scene.choiceCount);
  std::memcpy(record + choiceTextsAt, scene.choiceTexts, sizeof scene.choiceTexts);
  std::memcpy(record + choiceTargetsAt, scene.choiceTargets, sizeof scene.choiceTargets);
  for (int which = 0; which < 4; ++which)
    formatTextBox(*textBoxField(scene, which), record + textBoxAt + which * textBoxDigits);
  record[reservedAt] = 0;
}

namespace {

int32_t recordPosition(const uint8_t* record) {
  int32_t position = 0;
  for (int i = 0; i < 4; ++i) position = static_cast<int32_t>(static_cast<uint32_t>(position) |
                                                              uint32_t{record[positionAt + i]} << (8 * i));
  return position;
}

}  // namespace

bool slotRecordValid(const uint8_t* record, size_t size) {
  if (size < slotFileSize) return false;
  const int messageCount = static_cast<int8_t>(record[messageCountAt]);
  const int choiceCount = static_cast<int8_t>(record[choiceCountAt]);
  // A record that could not have been saved is refused whole, like a missing
  // file: nothing of it is applied.
  if (recordPosition(record) < 0 || messageCount < 0 || messageCount > maxRows || choiceCount < 0 ||
      choiceCount > maxRows)
    return false;
  for (int i = 0; i < 10; ++i)
    if (!hasNul(record + namesAt + static_cast<size_t>(i) * nameSize, nameSize)) return false;
  for (int i = 0; i < messageCount; ++i)
    if (!hasNul(record + messageLinesAt + static_cast<size_t>(i) * messageRowSize, messageRowSize)) return false;
  for (int i = 0; i < choiceCount; ++i) {
    if (!hasNul(record + choiceTextsAt + static_cast<size_t>(i) * choiceTextSize, choiceTextSize) ||
        !hasNul(record + choiceTargetsAt + static_cast<size_t>(i) * choiceTargetSize, choiceTargetSize))
      return false;
  }
  return true;
}

std::string slotRecordFirstRow(const uint8_t* record) {
  const bool choices = static_cast<int8_t>(record[choiceCountAt]) > 0;
  const bool message = static_cast<int8_t>(record[messageCountAt]) > 0;
  if (!choices && !message) return {};
  const auto* row = reinterpret_cast<const char*>(record + (choices ? choiceTextsAt : messageLinesAt));
  return std::string(row, strnlen(row, choices ? choiceTextSize : messageRowSize));
}

bool applySlotRecord(const uint8_t* record, size_t size) {
  if (!slotRecordValid(record, size)) return false;
  const int32_t position = recordPosition(record);
  const int messageCount = static_cast<int8_t>(record[messageCountAt]);
  const int choiceCount = static_cast<int8_t>(record[choiceCountAt]);

  SceneState& scene = sceneState();
  setScriptPosition(position);
  std::memcpy(flagArray().flags, record + flagsAt, flagsInSlot);
  scene.slots[slotTrans] = static_cast<int8_t>(record[transAt]);
  scene.slots[slotWavel] = static_cast<int8_t>(record[wavelAt]);
  scene.slots[slotMask] = static_cast<int8_t>(record[maskAt]);
  for (int i = 0; i < 10; ++i)
    setSlotName(storedNames[i],
                reinterpret_cast<const char*>(record + namesAt + static_cast<size_t>(i) * nameSize));
  scene.slots[slotMessage] = static_cast<int8_t>(record[messageAt]);
  scene.slots[slotAutojamp] = static_cast<int8_t>(record[autojampAt]);
  scene.messageCount = messageCount;
  std::memcpy(scene.messageLines, record + messageLinesAt, sizeof scene.messageLines);
  scene.choiceCount = static_cast<int8_t>(choiceCount);
  std::memcpy(scene.choiceTexts, record + choiceTextsAt, sizeof scene.choiceTexts);
  std::memcpy(scene.choiceTargets, record + choiceTargetsAt, sizeof scene.choiceTargets);
  // Rows beyond the counts are never shown, but they stay terminated too.
  for (auto& row : scene.messageLines) row[messageRowSize - 1] = '\0';
  for (auto& row : scene.choiceTexts) row[choiceTextSize - 1] = '\0';
  for (auto& row : scene.choiceTargets) row[choiceTargetSize - 1] = '\0';
  for (int which = 0; which < 4; ++which)
    *textBoxField(scene, which) =
        parseTextBox(record + textBoxAt + which * textBoxDigits, defaultTextBox[which]);
  markWholeSceneDirty();
  return true;
}

std::string slotFileName(int n) {
  if (!validSlotNumber(n)) return {};
  char name[16];
  std::snprintf(name, sizeof name, "sal%d", n);
  return name;
}

WriteResult saveSlotFile(const char* name) {
  Record record;
  makeSlotRecord(record);
  return writeSavedFile(name, record, slotFileSize);
}

bool readSlotFile(const char* name, std::vector<uint8_t>& record) {
  if (!readFile(savedFileToRead(name), record, slotFileSize) || !slotRecordValid(record.data(), record.size())) {
    record.clear();
    return false;
  }
  record.resize(slotFileSize);
  return true;
}

bool loadSlotFile(const char* name) {
  std::vector<uint8_t> bytes;
  return readSlotFile(name, bytes) && applySlotRecord(bytes.data(), bytes.size());
}

bool slotFileSavedAt(const char* name, int64_t& seconds) { return regularFileTime(savedFileToRead(name), seconds); }

WriteResult saveSlot(int n) {
  if (!validSlotNumber(n)) return {WriteOutcome::notAttempted, 0};
  const WriteResult result = saveSlotFile(slotFileName(n).c_str());
  if (tracing()) [[unlikely]] trace(result ? "saved to slot %d" : "slot %d could not be written: nothing saved", n);
  return result;
}

void loadSlot(int n) {
  if (!validSlotNumber(n)) return;
  const bool loaded = loadSlotFile(slotFileName(n).c_str());
  if (tracing()) [[unlikely]] trace(loaded ? "loaded slot %d" : "slot %d holds no saved game: nothing loaded", n);
}

bool slotInSaveFolder(int n) {
  return validSlotNumber(n) && entryExists(savedFileToWrite(slotFileName(n).c_str()));
}

bool slotSavedAt(int n, int64_t& seconds) {
  return validSlotNumber(n) && slotFileSavedAt(slotFileName(n).c_str(), seconds);
}

}  // namespace harlo
