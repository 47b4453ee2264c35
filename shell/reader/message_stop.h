#pragma once
// The stop the reader has in front of them: the message block or the choice
// list the script stopped at, once it is really on the screen.
//
// The reading layer looks at the engine's records after every call that can
// run a scene update (a tick, a timer, a command) and notes a new stop when
// the script has read on since the last one and the text is drawn: no
// transition runs or waits to start, and the update after a transition has
// redrawn the box. The history, the seen text and the skip and auto modes all
// act on that moment.
#include <cstdint>

namespace harlo {

enum class StopKind : uint8_t { none, message, choices };

struct MessageStop {
  StopKind kind;         // none: nothing noted since the start, a load or the title
  int32_t position;     // the script's position after the block
  uint32_t textHash;    // of the rows (or the choice texts) as shown
  uint64_t readCount;   // the script's read count when it was noted
  uint32_t shownAt;     // clock reading when it was noted
  bool seenBefore;      // a message already in the seen text when it was noted
  bool advanced;        // the reading layer has pressed Space on it
  uint32_t advancedAt;
  int32_t pendingPick;  // the choice the input the next tick takes will pick, -1
  uint64_t page;        // its page in the message history, 0 before it has one
};

MessageStop& messageStop();
// No stop; the next one shown is new (start, a load, a return to the title).
void resetMessageStop();

// Whether the screen shows the text of the script's current stop.
bool stopOnScreen();
// Notes the current stop when it is new and on the screen; true then.
bool noteNewStop();

// FNV-1a (32 bits) of the message rows, or of the choice texts, with their count.
uint32_t shownTextHash(StopKind kind);
// Characters of the message rows (a Shift-JIS double-byte character counts once).
int messageCharacters();

// Before a tick: which choice the pending input (Enter on the highlight, a
// click on a row) picks, when choices are on offer. After it: the pick, when
// the script moved on from the list in that tick (else -1).
void notePendingPick();
int32_t pickTaken();

}  // namespace harlo
