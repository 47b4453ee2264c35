#pragma once
// The 256 story flags, their expressions and the persistent block "sag".
//
// Flags 0 to 127 travel with the save slots; flags 128 to 255 survive quitting in
// "sag". One expression form, "index operator value", serves the flag command
// (FlagMode::change) and the conditions of choices and flagjamp (FlagMode::test).
//
// Limits: the index and the value each keep their first 99 non-blank bytes; a
// number beyond the signed 32-bit range counts as the nearest end of it; a
// change stops at 127 and -128, and "=" sets only 0 to 127. "sag" is written
// by replacing the file whole (a new file renamed over it), so a crash or a full
// disk leaves the old block, and a symbolic link at the name is replaced. Two
// players of one game each write only the flags they changed. Where
// "sag" is read and written is the save location's business
// (platform/core/save_location.h).
#include <cstdint>

#include "platform/core/files.h"

namespace harlo {

constexpr int flagCount = 256;
constexpr int persistentFirst = 128;
constexpr int persistentBlockSize = 128;

struct FlagArray {
  int8_t flags[flagCount];
};

// The one instance.
FlagArray& flagArray();

// An expression as read, before any flag is looked at.
struct FlagExpression {
  int32_t index;
  int op;  // the operator character
  int32_t value;
};
// Whether the text has the form "index operator value", and if not, which part
// is missing or not a whole decimal number.
enum class FlagExpressionForm { whole, noOperator, noIndex, badIndex, noValue, badValue };
// Reads an expression as evalFlagExpression does (blanks dropped, the first
// operator character splits it); `expression` is filled only when whole.
FlagExpressionForm readFlagExpression(const char* text, FlagExpression& expression);

// What an expression is evaluated for: the flag command changes a flag, a
// condition tests one.
enum class FlagMode { change, test };
// True when the change was made or the test holds; false otherwise (malformed
// text included).
bool evalFlagExpression(const char* text, FlagMode mode);
// Whether c is one of + - < = >.
bool isFlagOperator(int c);
// Whether the comparison holds.
bool testFlag(int index, int op, int value);
// Whether the change was accepted.
bool changeFlag(int index, int op, int value);
// What the writes of "sag" did this run: the block as last read or written
// (tried), so that a change of a persistent flag can be written at once; the
// block as this run last read or wrote it, so that only the flags the run
// changed since are written over what another player of the game may have
// written meanwhile; and how the last write ended, so that a failure is told.
struct PersistentBlockWrites {
  int8_t lastTried[persistentBlockSize];
  int8_t inFile[persistentBlockSize];
  uint32_t tries;
  WriteResult last;
};

PersistentBlockWrites& persistentBlockWrites();
// Fills flags 128 to 255 from "sag", when it exists.
void readPersistentBlock();
// Writes flags 128 to 255 to "sag", replacing the file whole: the flags
// changed since the block was last read or written go over the file's current
// bytes, the others keep what the file holds (another player's changes).
WriteResult writePersistentBlock();
// Whether flags 128 to 255 differ from the block last read or tried.
bool persistentBlockChanged();
// Whether the last write failed with a block that no file holds: the next
// start would read other flags than these.
bool persistentBlockLost();

}  // namespace harlo
