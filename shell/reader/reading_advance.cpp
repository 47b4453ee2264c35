#include "shell/reader/reading_advance.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gfx/transitions.h"
#include "platform/core/main_window.h"
#include "platform/core/settings.h"
#include "platform/core/virtual_keys.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "input/event_latch.h"
#include "shell/reader/hidden_box.h"
#include "shell/reader/message_history.h"
#include "shell/reader/message_stop.h"
#include "shell/reader/scaled_timers.h"
#include "shell/reader/seen_text.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

ReadingAdvance advance;

uint32_t settingMilliseconds(const char* key, uint32_t fallback) {
  const std::string text = userSetting(key, "");
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return fallback;
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// A view of the layer is in front of the game.
bool viewOpen() { return messageHistory().open || hiddenBox().hidden; }

// The game waits for the reader at a message stop that is on the screen, and
// nothing else is on its way to it.
bool waitingAtMessage() {
  const MessageStop& stop = messageStop();
  if (stop.kind != StopKind::message || viewOpen() || windowState().modalDepth > 0) return false;
  if (eventLatch().code != eventNone || getChoiceCount() > 0 || promptWanted()) return false;
  return stop.readCount == scriptReadCount() && stopOnScreen();
}

}  // namespace

ReadingAdvance& readingAdvance() { return advance; }

void resetReadingAdvance() { advance = ReadingAdvance{}; }

void loadAdvanceSettings() {
  advance.autoPause = settingMilliseconds("autoPause", defaultAutoPause);
  advance.autoPerCharacter = settingMilliseconds("autoPerCharacter", defaultAutoPerCharacter);
  advance.skipUnread = userSetting("skipUnread", "1") != "0";
}

bool ctrlSkips() { return advance.ctrlHeld && mainWindow()->clock() - advance.ctrlFrom >= ctrlSkipDelay; }

bool skipRequested() { return ctrlSkips() || advance.padSkipHeld || advance.readSkip; }

void holdCtrl() {
  if (advance.ctrlHeld) return;
  advance.ctrlHeld = true;
  advance.ctrlFrom = mainWindow()->clock();
}

namespace {

// Skip goes on over `stop`: a held skip (`held`) through text not seen before
// only with skipUnread, read-skip only over what was seen.
bool skipsOver(const MessageStop& stop, bool held) {
  return (held && (advance.skipUnread || stop.seenBefore)) || (advance.readSkip && stop.seenBefore);
}

}  // namespace

bool skipWillPass() {
  const MessageStop& stop = messageStop();
  if (stop.kind != StopKind::message || promptWanted()) return false;
  return skipsOver(stop, advance.ctrlHeld || advance.padSkipHeld);
}

void advanceAtNewStop() {
  const MessageStop& stop = messageStop();
  if (stop.kind == StopKind::choices || promptWanted()) {
    advance.readSkip = false;
    advance.autoAdvance = false;
  } else if (stop.kind == StopKind::message && advance.readSkip && !stop.seenBefore) {
    advance.readSkip = false;
  }
}

void setReadSkip(bool on) {
  advance.readSkip = on;
  if (!on) return;
  messageStop().seenBefore = true;
  keepSeenText();
}

void setAutoAdvance(bool on) {
  advance.autoAdvance = on;
  advance.autoFrom = mainWindow()->clock();
}

uint32_t wantedTimerSpeed() {
  if (!skipRequested() || viewOpen() || getChoiceCount() > 0 || promptWanted()) return normalSpeed;
  return skipSpeed;
}

int millisecondsUntilAdvance() {
  const uint32_t now = mainWindow()->clock();
  // Until Ctrl skips, the host wakes when it will, so that the timers speed up
  // then and the stop on the screen is skipped.
  if (advance.ctrlHeld && !ctrlSkips() && !advance.padSkipHeld && !advance.readSkip)
    return static_cast<int>(ctrlSkipDelay - (now - advance.ctrlFrom));
  const bool held = ctrlSkips() || advance.padSkipHeld;
  const MessageStop& stop = messageStop();
  const bool skip = skipsOver(stop, held);
  if ((!skip && !advance.autoAdvance) || !waitingAtMessage()) return -1;
  uint32_t since = stop.shownAt;
  uint32_t wait = skipStopMilliseconds;
  if (!skip) {
    since = now - stop.shownAt < now - advance.autoFrom ? stop.shownAt : advance.autoFrom;
    wait = advance.autoPause + advance.autoPerCharacter * static_cast<uint32_t>(messageCharacters());
  }
  if (stop.advanced) {
    since = stop.advancedAt;
    wait = std::max(wait, advanceRetryMilliseconds);
  }
  const uint32_t elapsed = now - since;
  return elapsed >= wait ? 0 : static_cast<int>(wait - elapsed);
}

bool advanceWhenDue() {
  if (millisecondsUntilAdvance() != 0) return false;
  MessageStop& stop = messageStop();
  stop.advanced = true;
  stop.advancedAt = mainWindow()->clock();
  windowKeyDown(vkSpace);
  return true;
}

}  // namespace harlo
