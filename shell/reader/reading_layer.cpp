#include "shell/reader/reading_layer.h"

#include "gfx/surface.h"
#include "platform/core/main_window.h"
#include "platform/core/virtual_keys.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"
#include "shell/reader/hidden_box.h"
#include "shell/reader/message_history.h"
#include "shell/reader/message_stop.h"
#include "shell/reader/reader_volume.h"
#include "shell/reader/reading_advance.h"
#include "shell/reader/scaled_timers.h"
#include "shell/reader/seen_text.h"
#include "shell/save_reports.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

// The layer's letters, as virtual keys.
constexpr int letter(char c) { return vkA + (c - 'A'); }
constexpr int keyAuto = letter('A');
constexpr int keyHide = letter('H');
constexpr int keyHistory = letter('L');
constexpr int keyMute = letter('M');
constexpr int keyReadSkip = letter('S');
constexpr int pictureCentreX = screenWidth / 2;
constexpr int pictureCentreY = screenHeight / 2;

bool created = false;

void repaint() { mainWindow()->repaintNow(); }

// After every call that can have run a scene update: a stop that has come on
// the screen goes into the history and the seen text, and the modes and the
// timers' speed follow what the game shows now.
void observe() {
  if (noteNewStop()) {
    MessageStop& stop = messageStop();
    if (stop.kind == StopKind::message) stop.seenBefore = markSeen(stop.position, stop.textHash);
    addShownPage(stop.kind == StopKind::choices);
    advanceAtNewStop();
  }
  scaledTimers().setSpeed(wantedTimerSpeed());
}

// The history stands in front of the game as a message box does: the idle
// tick waits, the timers go on.
void showHistory() {
  if (messageHistory().open) return;
  openHistory();
  if (!messageHistory().open) return;
  ++windowState().modalDepth;
  observe();
  repaint();
}

void hideHistory() {
  if (!messageHistory().open) return;
  closeHistory();
  --windowState().modalDepth;
  observe();
  repaint();
}

void bringBoxBack() {
  showBox();
  observe();
  repaint();
}

void historyKey(int virtualKey) {
  switch (virtualKey) {
    case vkUp: scrollHistory(1); break;
    case vkDown: scrollHistory(-1); break;
    case vkPageUp: scrollHistory(historyPagesShown()); break;
    case vkPageDown: scrollHistory(-historyPagesShown()); break;
    case vkEscape:
    case vkSpace:
    case vkReturn:
    case keyHistory: hideHistory(); return;
    default: return;
  }
  repaint();
}

// Input that goes to the game ends auto-advance.
void toGame() { setAutoAdvance(false); }

}  // namespace

void resetReaderRecords() {
  if (mainWindow() == &scaledTimers()) setMainWindow(scaledTimers().host());
  scaledTimers().attach(nullptr);
  resetMessageHistory();
  resetHiddenBox();
  resetSeenText();
  resetReadingAdvance();
  resetMessageStop();
  created = false;
}

namespace {

void saveSeenAndTell() {
  const WriteResult result = saveSeenText();
  if (result.failed()) tellWriteNotice(WriteNotice::seenTextFailed, seenFailureText(result));
}

}  // namespace

void readerWindowCreated(bool remembersSettings) {
  resetReaderRecords();
  created = true;
  scaledTimers().attach(mainWindow());
  setMainWindow(&scaledTimers());
  loadVolumeSettings(remembersSettings);
  loadAdvanceSettings();
  loadSeenText();
  if (remembersSettings) keepSeenText();
  windowCreated();
  if (!seenText().blockedBy.empty())
    tellWriteNotice(WriteNotice::seenTextBlocked, seenBlockedText(seenText().blockedBy));
  observe();
}

void readerWindowDestroyed() {
  if (!created) return;
  created = false;
  hideHistory();
  windowDestroyed();
  releaseHistorySurface();
  resetHiddenBox();
  // What was read is the player's, but losing it costs only a slower skip:
  // a failed write is told, but not in a box.
  saveSeenAndTell();
  WindowServices* host = scaledTimers().host();
  scaledTimers().attach(nullptr);
  if (mainWindow() == &scaledTimers()) setMainWindow(host);
}

void readerKeyDown(int virtualKey) {
  // A held Ctrl is kept whatever is open, so that it skips as soon as nothing
  // is: its press does not repeat when the history closes or the box comes back.
  if (virtualKey == vkControl) {
    toGame();
    readingAdvance().ctrlHeld = true;
  }
  if (hiddenBox().hidden) {
    bringBoxBack();
    return;
  }
  if (messageHistory().open) {
    historyKey(virtualKey);
    return;
  }
  switch (virtualKey) {
    case vkControl: observe(); return;
    case vkPageUp:
    case keyHistory: showHistory(); return;
    case keyHide: readerHideBox(); return;
    case keyAuto: readerToggleAuto(); return;
    case keyReadSkip: readerToggleReadSkip(); return;
    case keyMute: toggleMute(); return;
    default: break;
  }
  toGame();
  windowKeyDown(virtualKey);
}

void readerKeyUp(int virtualKey) {
  if (virtualKey != vkControl) return;
  readingAdvance().ctrlHeld = false;
  observe();
}

void readerSysKeyDown(int virtualKey) { windowSysKeyDown(virtualKey); }
void readerSysKeyUp(int virtualKey) { windowSysKeyUp(virtualKey); }

void readerMouseMove(int x, int y) {
  if (messageHistory().open) return;
  windowMouseMove(x, y);
}

void readerLeftButtonDown(int x, int y) {
  if (hiddenBox().hidden) return bringBoxBack();
  if (messageHistory().open) return hideHistory();
  toGame();
  windowLeftButtonDown(x, y);
}

void readerRightButtonDown(int x, int y) {
  if (hiddenBox().hidden) return bringBoxBack();
  if (messageHistory().open) return hideHistory();
  toGame();
  windowRightButtonDown(x, y);
}

void readerMiddleButtonDown(int, int) {
  if (hiddenBox().hidden) return bringBoxBack();
  if (!messageHistory().open) readerHideBox();
}

void readerWheel(int notches) {
  if (notches == 0) return;
  if (hiddenBox().hidden) return bringBoxBack();
  if (!messageHistory().open) {
    if (notches < 0) return;
    showHistory();
    notches -= 1;
    if (notches == 0) return;
  }
  if (!scrollHistory(notches)) return hideHistory();
  repaint();
}

void readerPadButton(PadButton button, bool pressed) {
  if (button == PadButton::rightShoulder) {
    if (pressed) toGame();
    readingAdvance().padSkipHeld = pressed;
    if (pressed && hiddenBox().hidden) return bringBoxBack();
    return observe();
  }
  if (!pressed) return;
  switch (button) {
    case PadButton::a: return readerKeyDown(vkReturn);
    case PadButton::b:
      if (hiddenBox().hidden) return bringBoxBack();
      return messageHistory().open ? hideHistory() : showHistory();
    case PadButton::y:
      if (hiddenBox().hidden) return bringBoxBack();
      if (!messageHistory().open) readerHideBox();
      return;
    case PadButton::up: return readerKeyDown(vkUp);
    case PadButton::down: return readerKeyDown(vkDown);
    case PadButton::left: return readerKeyDown(vkLeft);
    case PadButton::right: return readerKeyDown(vkRight);
    case PadButton::start: return readerRightButtonDown(pictureCentreX, pictureCentreY);
    default: return;
  }
}

void readerFocusLost() {
  ReadingAdvance& advance = readingAdvance();
  if (!advance.ctrlHeld) return;
  advance.ctrlHeld = false;
  observe();
}

bool readerCommand(int command) {
  const int group = command & 0xFF00;
  const bool restarts = group == commandLoadBase || group == commandTitle;
  if (restarts) hideHistory();
  const bool handled = windowCommand(command);
  // A load that found its slot, or the title, marks the whole scene for the
  // next update: the history starts again from the new position.
  if (restarts && getSlot(slotRefresh) == 1) {
    clearHistory();
    resetMessageStop();
  }
  if (group == commandSaveBase) saveSeenAndTell();
  observe();
  return handled;
}

void readerTimer(int timer) {
  windowTimer(timer);
  observe();
}

void readerIdleTick() {
  notePendingPick();
  runIdleTick();
  const int picked = pickTaken();
  if (picked >= 0 && messageStop().kind == StopKind::choices) markPickedChoice(picked);
  observe();
}

void readerPaint(WindowCanvas* canvas) {
  const Surface* over = nullptr;
  if (messageHistory().open) over = drawHistory(presenterResources().screen);
  else if (hiddenBox().hidden) over = drawHiddenBox();
  if (!over) return windowPaint(canvas);
  if (canvas) blitToWindow(over, canvas, 0, 0);
}

int readerMillisecondsUntilAdvance() { return millisecondsUntilAdvance(); }

void readerAdvance() {
  if (advanceWhenDue()) observe();
}

void readerToggleReadSkip() {
  setReadSkip(!readingAdvance().readSkip);
  observe();
}

void readerToggleAuto() {
  setAutoAdvance(!readingAdvance().autoAdvance);
  observe();
}

void readerOpenHistory() {
  if (hiddenBox().hidden) showBox();
  showHistory();
}

void readerHideBox() {
  if (messageHistory().open) return;
  hideBox();
  observe();
  repaint();
}

}  // namespace harlo
