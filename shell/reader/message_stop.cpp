/*
 * Keeps one record of the text the script is waiting at and uses the script's read count to tell a
 * new stop from one already noted. noteNewStop fills the record once stopOnScreen agrees; a
 * refused call changes nothing, so a later one can still note the same stop. Picks take two calls
 * around one tick: notePendingPick predicts the row from the latched input, and pickTaken confirms
 * it if the script has read on.
 */
#include "shell/reader/message_stop.h"

#include <cstring>

#include "gfx/transitions.h"
#include "platform/core/main_window.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "scene/text_box.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"
#include "input/event_latch.h"

namespace harlo {
namespace {

MessageStop stop{};
uint64_t readsBeforeTick = 0;

uint32_t fnv(uint32_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

}  // namespace

MessageStop& messageStop() { return stop; }

void resetMessageStop() {
  stop = MessageStop{};
  stop.position = -1;
  stop.pendingPick = -1;
}

bool stopOnScreen() {
  if (!engineRunning() || transitionBusy() || presenterState().fadeguard == 1) return false;
  // A load or a return to the title shows its scene only at the next update.
  if (getSlot(slotRefresh) == 1 || getSlot(slotFade) != 0) return false;
  // The box is drawn only over message rows; past the script's end nothing new
  // was read.
  return getMessageCount() > 0 && !scriptAtEnd();
}

bool noteNewStop() {
  const uint64_t reads = scriptReadCount();
  // After a reset kind is none, so the next stop on the screen is noted even if the read count
  // equals the stored one.
  if ((stop.kind != StopKind::none && reads == stop.readCount) || !stopOnScreen()) return false;
  stop.kind = getChoiceCount() > 0 ? StopKind::choices : StopKind::message;
  stop.position = scriptPosition();
  stop.textHash = shownTextHash(stop.kind);
  stop.readCount = reads;
  stop.shownAt = mainWindow()->clock();
  stop.seenBefore = false;
  stop.advanced = false;
  stop.advancedAt = 0;
  // A prediction still held is lost here, so pickTaken has to run before this in the same tick.
  stop.pendingPick = -1;
  stop.page = 0;
  return true;
}

uint32_t shownTextHash(StopKind kind) {
  uint32_t hash = 2166136261u;
  const bool choices = kind == StopKind::choices;
  const int count = choices ? getChoiceCount() : getMessageCount();
  hash = fnv(hash, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    const char* row = choices ? getChoiceText(i) : getMessageLine(i);
    const size_t size = choices ? choiceTextSize : messageRowSize;
    hash = fnv(hash, row, strnlen(row, size) + 1);
  }
  return hash;
}

int messageCharacters() {
  int characters = 0;
  for (int i = 0; i < getMessageCount(); ++i) {
    const char* row = getMessageLine(i);
    const size_t length = strnlen(row, messageRowSize);
    for (size_t j = 0; j < length; ++j) {
      // A lead byte takes the next byte with it; one that ends the row counts alone. A double-byte
      // character followed by "A" is three bytes and gives 2.
      if (isLeadByte(static_cast<uint8_t>(row[j])) && j + 1 < length) ++j;
      ++characters;
    }
  }
  return characters;
}

void notePendingPick() {
  // Taken before the early return, so pickTaken compares against this tick even when no choices
  // are on offer.
  readsBeforeTick = scriptReadCount();
  stop.pendingPick = -1;
  const int n = getChoiceCount();
  if (n <= 0 || presenterState().fadeguard == 1) return;
  const EventLatch& latch = eventLatch();
  const int highlight = presenterState().highlight;
  if (latch.code == eventEnter && highlight >= 0 && highlight < n) stop.pendingPick = highlight;
  if (latch.code == eventClick) {
    const int row = choiceAt(latch.x, latch.y);
    if (row >= 0 && row < n) stop.pendingPick = row;
  }
}

// Hands the prediction out once: it is cleared whether or not the script moved, so a second call
// gives -1.
int32_t pickTaken() {
  const int32_t pick = stop.pendingPick;
  stop.pendingPick = -1;
  return pick >= 0 && scriptReadCount() != readsBeforeTick ? pick : -1;
}

}  // namespace harlo
