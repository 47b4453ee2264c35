#pragma once
// The script stepper and its two text-block readers.
//
// stepScript reads on from the current position, running the '#' commands it
// meets, and stops at the first message block ('@'), choice block ('!') or
// stopping command (fade, mask), or at the end of the script.
namespace harlo {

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
