#pragma once
// The way back (ロールバック): for each message stop the reader has been shown,
// the slot record (save/save_slots.h) of the game at the moment the stop came
// on the screen, so that going back to a stop is a load of the record a save
// made there would have written. It can never restore a state a save could
// not, and it goes back across choices, which can then be made again.
//
// It keeps the last rollbackStopLimit stops in one block made at the first
// stop (no allocation per stop): a stop costs one record built into its
// place. Each stop carries the serial number of its page in the message
// history (shell/reader/message_history.h), so that a page chosen there finds
// its record. A load or a return to the title empties it.
#include <cstdint>
#include <vector>

namespace harlo {

constexpr int rollbackStopLimit = 200;

struct Rollback {
  std::vector<uint8_t> records;  // rollbackStopLimit records, made at the first stop
  std::vector<uint64_t> pages;   // the history page of each record
  int first = 0;                 // the oldest record's place in the ring
  int count = 0;
  bool keeping = true;           // off only for a benchmark's reference step
};

Rollback& rollback();
// Empty, its block released.
void resetRollback();
void clearRollback();

// Keeps the game's record as the stop of history page `page`.
void keepRollbackStop(uint64_t page);
// The page of the newest kept stop; false when none is kept.
bool newestRollbackPage(uint64_t& page);
// The page of the kept stop before the one of `page`; false when there is none.
bool rollbackPageBefore(uint64_t page, uint64_t& before);
bool rollbackHolds(uint64_t page);
// Applies the record of page `page` and forgets it and every stop after it
// (the stop is kept again when it comes on the screen); false, with nothing
// changed, when no such stop is kept.
bool rollBackTo(uint64_t page);

}  // namespace harlo
