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

namespace harlo {

constexpr uint64_t stepReadLimit = uint64_t{16} << 20;
constexpr uint64_t stepJumpLimit = uint64_t{1} << 20;

// Sets the bounds of one step (the two limits above at start); fuzzing lowers
// them so that a looping script costs little.
void setStepBounds(uint64_t reads, uint64_t jumps);

void stepScript();
// Back to the top of the script with the restart values, one step, and every
// picture and sound slot marked dirty so the whole first scene is shown.
void restartScript();

void readMessageBlock();
void readChoiceBlock();
// 0 no choice on the line, 1 line consumed, 2 the line closed the block,
// 3 the block is over (30 choices, or the end of the file).
int readChoiceLine();

// Shift-JIS byte tests on the low 8 bits of b.
int isLeadByte(int b);
int isTrailByte(int b);

}  // namespace harlo
