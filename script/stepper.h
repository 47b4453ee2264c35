#pragma once
// The script stepper and its two text-block readers.
//
// stepScript reads on from the current position, running the '#' commands it
// meets, and stops at the first message block ('@'), choice block ('!') or
// stopping command (fade, mask), or at the end of the script.
//
// One step does bounded work: after 16 Mi stream reads or 1 Mi jumps it ends as
// if it had reached a stop, with the position kept, so that a script jumping in
// a circle (a label that jumps to itself) cannot freeze the player; the next
// step goes on from there. Reaching a bound takes about a tenth of a second; the
// scene then shows what the script last put in the scene state (the rows and
// choices stay as they were), and the next input steps again. No real script
// comes near either bound.
//
// Inside the blocks, the end of the file and a 0xFF byte both end what is being
// read (they compare equal on their low 8 bits); a comment ends only at its LF
// or at the end of the file.
#include <cstdint>

#include "script/scene_state.h"

namespace harlo {

constexpr uint64_t stepReadLimit = uint64_t{16} << 20;
constexpr uint64_t stepJumpLimit = uint64_t{1} << 20;

// Sets the bounds of one step (the two limits above at start); fuzzing lowers
// them so that a looping script costs little.
void setStepBounds(uint64_t reads, uint64_t jumps);

// Shift-JIS byte tests on the low 8 bits of b.
bool isLeadByte(int b);
bool isTrailByte(int b);

void stepScript();
// Back to the top of the script with the restart values, one step, and every
// picture and sound slot marked dirty so the whole first scene is shown.
void restartScript();

void readMessageBlock();
void readChoiceBlock();
// How reading one line of a choice block ended.
enum class ChoiceLine {
  noChoice = 0,     // the line held no choice (it ended without a comma)
  taken = 1,        // the line was consumed: a choice stored, or one whose condition failed
  closesBlock = 2,  // the line closed the block
  blockOver = 3,    // the block is over: 30 choices stored, or the end of the file
};
ChoiceLine readChoiceLine();

// A choice line up to its comma, as readChoiceLine reads it: the text outside
// the parentheses and the condition inside, each cut to 39 bytes.
struct ChoiceHead {
  char text[choiceTextSize];
  char condition[choiceTextSize];
  int32_t textLength;       // bytes kept in text
  int32_t conditionLength;  // bytes kept in condition
  int32_t textCutAt;        // script position of the first text byte dropped, or -1
};
// Reads a choice line up to and including its comma. `taken` when the comma was
// read, and otherwise what readChoiceLine returns for the line: noChoice it
// ended without a comma, closesBlock, or blockOver at the end of the file.
ChoiceLine readChoiceHead(ChoiceHead& head);
// Reads the rest of a choice line after its comma into `target` (room for 100
// bytes: 99 kept, then a NUL). True at its LF, false at the end of the file
// (the target is then not terminated).
bool readChoiceTarget(char* target);
// Reads and drops a comment, its ';' already read: up to and including its LF,
// or to the end of the file.
void skipComment();
// The pending flag of a message row after byte b: a lead byte sets it, its trail
// byte clears it. A row that fills while it is set keeps its last byte for the
// next row, so a double-byte character is never split.
inline bool leadBytePendingAfter(bool pending, int b) {
  if (!pending) return isLeadByte(b);
  return isTrailByte(b) ? false : pending;
}


}  // namespace harlo
