#pragma once
// Skip, read-skip and auto-advance: the reading layer presses Space for the
// reader at message stops, as a person would, and never at a choice list or
// while the decision-key prompt blinks (it never picks or jumps).
//
//   skip       while Ctrl (or a pad's right shoulder) is held: Space as soon
//              as a stop has been on the screen for one frame (Ctrl first
//              held for ctrlSkipDelay, so that Ctrl+C copies the message
//              without going on), and the
//              transitions' and waits' timers run skipSpeed times faster
//              (shell/reader/scaled_timers.h). It pauses at choices and the
//              prompt and goes on after them while still held. With the
//              setting "skipUnread" at 0 (default 1) it also pauses at text
//              not seen before, as read-skip would, until the reader goes on.
//   read-skip  a toggle (S, or 既読スキップ in the 読む menu): the same, but only
//              over stops seen before (shell/reader/seen_text.h); it turns
//              itself off at the first unseen stop, at a choice list and at
//              the prompt. The stop on the screen when it is turned on counts
//              as read: the reader is looking at it.
//   auto       a toggle (A, or オート): Space once a stop has been shown for
//              autoPause + autoPerCharacter x its characters milliseconds
//              (settings "autoPause", default 1000, and "autoPerCharacter",
//              default 80, for Japanese text); it turns itself off at a
//              choice list and at the prompt, and any key or click that goes
//              to the game ends it.
// Nothing happens while the history is open or the box is hidden; the timers
// then run at their own speed. Ctrl or the shoulder held down meanwhile is
// kept, and skips once they are gone.
#include <cstdint>

namespace harlo {

// At least one frame of a skipped stop is painted.
constexpr uint32_t skipStopMilliseconds = 16;
// Ctrl skips once it has been held this long: a Ctrl+C is over by then.
constexpr uint32_t ctrlSkipDelay = 200;
// A Space that did not step the script (lost to a later input in the latch)
// is pressed again after this long.
constexpr uint32_t advanceRetryMilliseconds = 500;
constexpr uint32_t defaultAutoPause = 1000;
constexpr uint32_t defaultAutoPerCharacter = 80;

struct ReadingAdvance {
  bool ctrlHeld = false;
  uint32_t ctrlFrom = 0;  // clock reading Ctrl went down at
  bool padSkipHeld = false;
  bool readSkip = false;
  bool autoAdvance = false;
  uint32_t autoFrom = 0;  // clock reading auto was turned on at
  uint32_t autoPause = defaultAutoPause;
  uint32_t autoPerCharacter = defaultAutoPerCharacter;
  bool skipUnread = true;  // a held skip reads on through text not seen before
};

ReadingAdvance& readingAdvance();
void resetReadingAdvance();
// The auto settings and skipUnread from the user's settings.
void loadAdvanceSettings();

// Ctrl held (past ctrlSkipDelay) or the shoulder, or read-skip on.
bool skipRequested();
// Ctrl has been held for ctrlSkipDelay: its skip has begun.
bool ctrlSkips();
// Ctrl goes down (a repeat of a held Ctrl changes nothing).
void holdCtrl();
// Skip will go on over the stop just noted: a message that a held Ctrl or
// shoulder reads on through, or read before under read-skip.
bool skipWillPass();
// What a new stop on the screen does to the modes: read-skip stops at unseen
// text, read-skip and auto at a choice list or the prompt.
void advanceAtNewStop();
void setReadSkip(bool on);
void setAutoAdvance(bool on);
// The speed the timers should run at now.
uint32_t wantedTimerSpeed();

// Milliseconds until the layer presses Space (0: now), or -1 when it will not
// without something changing first.
int millisecondsUntilAdvance();
// Presses Space when it is due; true when it did.
bool advanceWhenDue();

}  // namespace harlo
