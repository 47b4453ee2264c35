#include "script/flags.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/save_location.h"
#include "script/numbers.h"

namespace harlo {
namespace {

FlagArray flagStore{};
PersistentBlockWrites blockWrites{};

constexpr const char* persistentBlockFile = "sag";
// An index or a value keeps at most this many bytes of its text.
constexpr int expressionPartSize = 100;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Copies the bytes of `text` that are not blanks into `part` (at most 99 of them,
// later ones dropped) until the end or, when stopAtOperator, the first operator
// character. Returns where the walk stopped.
const char* collectPart(const char* text, bool stopAtOperator, char (&part)[expressionPartSize]) {
  int length = 0;
  for (; *text != '\0'; ++text) {
    if (stopAtOperator && isFlagOperator(static_cast<unsigned char>(*text))) break;
    if (isBlank(*text)) continue;
    if (length < expressionPartSize - 1) part[length++] = *text;
  }
  part[length] = '\0';
  return text;
}

}  // namespace

FlagArray& flagArray() { return flagStore; }

bool isFlagOperator(int c) { return c == '+' || c == '-' || c == '<' || c == '=' || c == '>'; }

bool testFlag(int index, int op, int value) {
  if (index < 0 || index >= flagCount) return false;
  const int flag = flagStore.flags[index];
  switch (op) {
    case '<': return flag < value;
    case '=': return flag == value;
    case '>': return flag > value;
    default: return false;
  }
}

bool changeFlag(int index, int op, int value) {
  if (value < 0) return false;
  if (index < 0 || index >= flagCount) return false;
  int8_t& flag = flagStore.flags[index];
  // Widened so that a value near the int32 limits cannot overflow before the
  // flag's own limits are applied.
  const int64_t current = flag;
  switch (op) {
    case '+': {
      const int64_t sum = current + value;
      flag = static_cast<int8_t>(sum > INT8_MAX ? INT8_MAX : sum);
      return true;
    }
    case '-': {
      const int64_t difference = current - value;
      flag = static_cast<int8_t>(difference < INT8_MIN ? INT8_MIN : difference);
      return true;
    }
    case '=':
      // A value above 127 is accepted but leaves the flag as it was.
      if (value <= INT8_MAX) flag = static_cast<int8_t>(value);
      return true;
    default: return false;
  }
}

FlagExpressionForm readFlagExpression(const char* text, FlagExpression& expression) {
  char indexText[expressionPartSize];
  const char* at = collectPart(text, true, indexText);
  if (*at == '\0') return FlagExpressionForm::noOperator;
  if (indexText[0] == '\0') return FlagExpressionForm::noIndex;
  const int op = static_cast<unsigned char>(*at);
  int32_t index;
  if (!parseWholeNumber(indexText, false, index)) return FlagExpressionForm::badIndex;
  char valueText[expressionPartSize];
  collectPart(at + 1, false, valueText);
  if (valueText[0] == '\0') return FlagExpressionForm::noValue;
  int32_t value;
  // A sign is allowed here, so "<" then "=" leaves "=..." as the value, which
  // is not a number: two operator characters never form one operator.
  if (!parseWholeNumber(valueText, true, value)) return FlagExpressionForm::badValue;
  expression = FlagExpression{index, op, value};
  return FlagExpressionForm::whole;
}

bool evalFlagExpression(const char* text, FlagMode mode) {
  if (!text) return false;
  FlagExpression e;
  if (readFlagExpression(text, e) != FlagExpressionForm::whole) return false;
  if (mode == FlagMode::change) return changeFlag(e.index, e.op, e.value);
  return testFlag(e.index, e.op, e.value);
}

PersistentBlockWrites& persistentBlockWrites() { return blockWrites; }

void readPersistentBlock() {
  std::vector<uint8_t> bytes;
  if (readFile(savedFileToRead(persistentBlockFile), bytes, persistentBlockSize)) {
    for (size_t i = 0; i < bytes.size(); ++i)
      flagStore.flags[persistentFirst + i] = static_cast<int8_t>(bytes[i]);
  }
  // What was read stands in "sag": nothing to write until a flag changes.
  blockWrites = PersistentBlockWrites{};
  std::memcpy(blockWrites.lastTried, flagStore.flags + persistentFirst, persistentBlockSize);
  std::memcpy(blockWrites.inFile, flagStore.flags + persistentFirst, persistentBlockSize);
}

WriteResult writePersistentBlock() {
  const int8_t* block = flagStore.flags + persistentFirst;
  std::memcpy(blockWrites.lastTried, block, persistentBlockSize);
  ++blockWrites.tries;
  // Another player of the same game may have written "sag" since it was read:
  // the flags this run changed go over the file as it is now, the others stay
  // as that player left them. A file that already holds the result is not
  // written again, so quitting without a change costs no new file.
  blockWrites.last = mergeSavedFile(persistentBlockFile, persistentBlockSize, [block](const std::vector<uint8_t>& now) {
    std::vector<uint8_t> merged(persistentBlockSize);
    for (size_t i = 0; i < merged.size(); ++i) {
      const bool changed = block[i] != blockWrites.inFile[i];
      merged[i] = changed || i >= now.size() ? static_cast<uint8_t>(block[i]) : now[i];
    }
    return merged;
  });
  if (blockWrites.last.written()) std::memcpy(blockWrites.inFile, block, persistentBlockSize);
  return blockWrites.last;
}

bool persistentBlockLost() {
  return blockWrites.last.failed() && std::memcmp(blockWrites.lastTried, blockWrites.inFile, persistentBlockSize) != 0;
}

bool persistentBlockChanged() {
  return std::memcmp(blockWrites.lastTried, flagStore.flags + persistentFirst, persistentBlockSize) != 0;
}

}  // namespace harlo
