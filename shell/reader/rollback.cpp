/*
 * Records live in one ring shared by the whole program, with index 0 the oldest stop and place
 * turning an index into a slot of the block. Keeping a stop writes at index count, and lookups go
 * from a history page to its index and so to its record. Going back applies that record and
 * shortens the ring.
 */
#include "shell/reader/rollback.h"

#include "save/save_slots.h"

namespace harlo {
namespace {

Rollback ring;

int place(int i) { return (ring.first + i) % rollbackStopLimit; }

uint8_t* recordAt(int i) { return ring.records.data() + static_cast<size_t>(place(i)) * slotFileSize; }

// The index (0 the oldest) of the stop of `page`, or -1.
int indexOf(uint64_t page) {
  // Searched from the newest, so a page kept twice gives its latest stop.
  for (int i = ring.count - 1; i >= 0; --i)
    if (ring.pages[static_cast<size_t>(place(i))] == page) return i;
  return -1;
}

}  // namespace

Rollback& rollback() { return ring; }

void resetRollback() { ring = Rollback{}; }

void clearRollback() {
  // The block stays allocated, as keepRollbackStop sizes it only when it is empty.
  ring.first = 0;
  ring.count = 0;
}

void keepRollbackStop(uint64_t page) {
  if (!ring.keeping) return;
  if (ring.records.empty()) {
    ring.records.resize(size_t{rollbackStopLimit} * slotFileSize);
    ring.pages.resize(rollbackStopLimit);
  }
  if (ring.count == rollbackStopLimit) {
    // Full, the ring gives up its oldest stop: with first 0, first becomes 1 and count 199, so the
    // new record goes to (1 + 199) % 200 = 0.
    ring.first = place(1);
    --ring.count;
  }
  makeSlotRecord(recordAt(ring.count));
  ring.pages[static_cast<size_t>(place(ring.count))] = page;
  ++ring.count;
}

bool newestRollbackPage(uint64_t& page) {
  if (ring.count == 0) return false;
  page = ring.pages[static_cast<size_t>(place(ring.count - 1))];
  return true;
}

bool rollbackPageBefore(uint64_t page, uint64_t& before) {
  const int i = indexOf(page);
  if (i <= 0) return false;
  before = ring.pages[static_cast<size_t>(place(i - 1))];
  return true;
}

bool rollbackHolds(uint64_t page) { return indexOf(page) >= 0; }

bool rollBackTo(uint64_t page) {
  const int i = indexOf(page);
  if (i < 0 || !applySlotRecord(recordAt(i), slotFileSize)) return false;
  // Reached only once the record has been applied, so a failed load leaves every stop in place.
  ring.count = i;
  return true;
}

}  // namespace harlo
