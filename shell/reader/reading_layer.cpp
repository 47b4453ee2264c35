#include "shell/reader/reading_layer.h"

#include "gfx/surface.h"
#include "platform/core/main_window.h"
#include "platform/core/virtual_keys.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"
#include "shell/reader/hidden_box.h"
#include "shell/reader/message_history.h"
#include "shell/reader/message_stop.h"
#include "shell/reader/player_slots.h"
#include "shell/reader/reader_outputs.h"
#include "shell/reader/reader_volume.h"
#include "shell/reader/reading_advance.h"
#include "shell/reader/rollback.h"
#include "shell/reader/scaled_timers.h"
#include "shell/reader/seen_text.h"
#include "shell/save_reports.h"
#include "shell/window_host.h"
#include "shell/window_procedure.h"
#include "input/event_latch.h"
#include "scene/game_driver.h"
#include "script/script_source.h"
#include "save/save_slots.h"

namespace harlo {
namespace {

// The layer's letters, as virtual keys.
constexpr int letter(char c) { return vkA + (c - 'A'); }
constexpr int keyAuto = letter('A');
constexpr int keyCopy = letter('C');  // with Ctrl
constexpr int keyHide = letter('H');
constexpr int keyHistory = letter('L');
constexpr int keyMute = letter('M');
constexpr int keyReadSkip = letter('S');
constexpr int keySpeech = letter('V');
constexpr int functionKey(int n) { return vkF1 + n - 1; }
constexpr int keySaveScreen = functionKey(2);
constexpr int keyLoadScreen = functionKey(3);
constexpr int keyQuickSave = functionKey(5);
constexpr int keyQuickLoad = functionKey(9);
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
    stop.page = addShownPage(stop.kind == StopKind::choices);
    keepRollbackStop(stop.page);
    advanceAtNewStop();
    outputsAtNewStop(skipWillPass());
  }
  outputsFollow();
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
  sayHistoryPage();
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

// The game stands at a position the reader did not read on to (a load, the
// title, a way back): the history and the way back start again from it, and
// the stop it shows is a new one, said and copied when it comes (what was
// being said stops now). Skipping on from there would hide it.
void afterJump() {
  resetMessageStop();
  outputsCleared();
  setAutoAdvance(false);
  setReadSkip(false);
}

void afterLoad() {
  clearHistory();
  clearRollback();
  afterJump();
}

// The engine shows a loaded scene at its next update, which only an input or
// a blink brings; the layer's own loads ask for it at once with the code the
// window latches when a transition ends, which only redraws. (Otherwise the
// reader's next Space would first step on from the stop it went back to.) A
// timed wait of the scene left behind would step on from it too when it ran
// out: a record holds no wait, so none runs after it.
void showRestoredScene() {
  mainWindow()->killTimer(waitTimer);
  postKey(eventTransitionEnd);
}

// The history page of the stop on the screen, when it is the one the script
// stands at (0 while the script reads on to the next).
uint64_t pageOnScreen() {
  const MessageStop& stop = messageStop();
  return stop.kind != StopKind::none && stop.readCount == scriptReadCount() ? stop.page : 0;
}

void returnToPage(uint64_t page) {
  if (!engineRunning() || !rollbackHolds(page)) return;
  hideHistory();
  // An input on its way to the game would step on from the stop at once.
  takeEvent();
  if (!rollBackTo(page)) return;
  dropPagesFrom(page);
  afterJump();
  showRestoredScene();
  observe();
  repaint();
}

// The bar beside the page of the history that a choice would go back to.
void markChosenPage() {
  MessageHistory& history = messageHistory();
  const int chosen = historyChosenPage();
  const bool back = chosen >= 0 && history.pages[static_cast<size_t>(chosen)].serial != pageOnScreen() &&
                    rollbackHolds(history.pages[static_cast<size_t>(chosen)].serial);
  history.marked = back ? chosen : -1;
}

// The page a choice would take may have changed: its mark follows, and it is
// read aloud.
void followChosenPage() {
  markChosenPage();
  sayHistoryPage();
}

// Enter or a click in the history: back to the marked page; true when there
// was one.
bool chooseHistoryPage() {
  MessageHistory& history = messageHistory();
  markChosenPage();
  if (history.marked < 0) return false;
  returnToPage(history.pages[static_cast<size_t>(history.marked)].serial);
  return true;
}

void historyKey(int virtualKey) {
  MessageHistory& history = messageHistory();
  history.pointed = -1;
  switch (virtualKey) {
    case vkUp: stepHistory(1); break;
    case vkDown: stepHistory(-1); break;
    case vkPageUp: scrollHistory(historyPagesShown()); break;
    case vkPageDown: scrollHistory(-historyPagesShown()); break;
    case vkReturn:
      // Scrolled back or chosen with Up, Enter goes back to the page marked.
      if ((history.scroll > 0 || history.selected >= 0) && chooseHistoryPage()) return;
      hideHistory();
      return;
    case vkEscape:
    case vkSpace:
    case keyHistory: hideHistory(); return;
    default: return;
  }
  followChosenPage();
  repaint();
}

// Input that goes to the game ends auto-advance.
void toGame() { setAutoAdvance(false); }

void controlDown() {
  ReaderOutputs& outputs = readerOutputs();
  if (outputs.controlDown) return;
  outputs.controlDown = true;
  outputs.copyAtControl = textToCopy();
}

void controlUp() {
  readerOutputs().controlDown = false;
  readerOutputs().copyAtControl.clear();
}

// Ctrl+C: the history's page, or the stop the reader saw when Ctrl went down
// (a skip may have begun since); the skip ends until Ctrl is let go.
void copyWithCtrl() {
  ReaderOutputs& outputs = readerOutputs();
  if (messageHistory().open || outputs.copyAtControl.empty()) copyText(textToCopy());
  else copyText(outputs.copyAtControl);
  readingAdvance().ctrlHeld = false;
  observe();
}

}  // namespace

void resetReaderRecords() {
  if (mainWindow() == &scaledTimers()) setMainWindow(scaledTimers().host());
  scaledTimers().attach(nullptr);
  resetMessageHistory();
  resetHiddenBox();
  resetSeenText();
  resetReadingAdvance();
  resetMessageStop();
  resetReaderOutputs();
  resetRollback();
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
  loadOutputSettings(remembersSettings);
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
  outputsCleared();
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
    controlDown();
    toGame();
    holdCtrl();
  }
  if (hiddenBox().hidden) {
    bringBoxBack();
    return;
  }
  if (virtualKey == keyCopy && readerOutputs().controlDown) return copyWithCtrl();
  if (messageHistory().open) {
    // Ctrl is only held there (for Ctrl+C): the page pointed at stays chosen.
    if (virtualKey != vkControl) historyKey(virtualKey);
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
    case keySpeech: readerToggleSpeech(); return;
    case vkBack: readerStepBack(); return;
    case keyQuickSave: readerQuickSave(); return;
    case keyQuickLoad: readerQuickLoad(); return;
    case keySaveScreen:
    case keyLoadScreen:
      if (engineRunning()) windowHost()->showSaveScreen(virtualKey == keySaveScreen);
      return;
    default: break;
  }
  toGame();
  windowKeyDown(virtualKey);
}

void readerKeyUp(int virtualKey) {
  if (virtualKey != vkControl) return;
  controlUp();
  readingAdvance().ctrlHeld = false;
  observe();
}

void readerSysKeyDown(int virtualKey) { windowSysKeyDown(virtualKey); }
void readerSysKeyUp(int virtualKey) { windowSysKeyUp(virtualKey); }

void readerMouseMove(int x, int y) {
  MessageHistory& history = messageHistory();
  if (!history.open) return windowMouseMove(x, y);
  const int pointed = historyPageAt(x & 0xFFFF, y & 0xFFFF);
  if (pointed == history.pointed) return;
  history.pointed = pointed;
  const int marked = history.marked;
  // Leaving every page says nothing: the choice falls back to the keys'.
  if (pointed >= 0) followChosenPage();
  else markChosenPage();
  if (history.marked != marked) repaint();
}

void readerLeftButtonDown(int x, int y) {
  if (hiddenBox().hidden) return bringBoxBack();
  if (messageHistory().open) {
    // A click on a page the reader can go back to goes back to it; anywhere
    // else it closes the history.
    MessageHistory& history = messageHistory();
    history.pointed = historyPageAt(x & 0xFFFF, y & 0xFFFF);
    if (history.pointed < 0 || !chooseHistoryPage()) hideHistory();
    return;
  }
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
  followChosenPage();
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
  controlUp();
  ReadingAdvance& advance = readingAdvance();
  if (!advance.ctrlHeld) return;
  advance.ctrlHeld = false;
  observe();
}

bool readerCommand(int command) {
  const int group = command & 0xFF00;
  const int slot = command & 0xFF;
  const bool restarts = group == commandLoadBase || group == commandTitle;
  if (restarts) hideHistory();
  // A save is the window's, with the slot's picture beside it.
  const bool save = group == commandSaveBase && slot >= firstSaveSlot && slot <= lastSaveSlot && engineRunning();
  const bool handled = save ? (saveSlotWithThumbnail(slot), true) : windowCommand(command);
  // A load that found its slot, or the title, marks the whole scene for the
  // next update: the history starts again from the new position.
  if (restarts && getSlot(slotRefresh) == 1) afterLoad();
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
  // Also when no Space was due: Ctrl's skip may have begun.
  advanceWhenDue();
  observe();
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

void readerToggleSpeech() { setSpeech(!readerOutputs().speech); }

void readerToggleCopyToClipboard() { setCopyToClipboard(!readerOutputs().copyToClipboard); }

void readerCopyText() { copyText(textToCopy()); }

void readerStepBack() {
  if (!engineRunning()) return;
  uint64_t target = 0;
  if (!newestRollbackPage(target)) return;
  // On the newest stop, one step back is the stop before it; while the script
  // reads on from it, the stop itself.
  if (target == pageOnScreen() && !rollbackPageBefore(target, target)) return;
  returnToPage(target);
}

void readerQuickSave() {
  if (!engineRunning()) return;
  windowHost()->slotTaken(true, quickSlot);
  if (saveSlotWithThumbnail(quickSlot)) saveSeenAndTell();
  observe();
}

void readerQuickLoad() { readerLoadSlot(quickSlot); }

bool readerSaveSlot(int n) {
  if (!engineRunning() || n < 1 || n > playerSlotCount) return false;
  int64_t seconds = 0;
  if (slotFileSavedAt(playerSlotFileName(n).c_str(), seconds) &&
      !windowHost()->confirmSlotAction(SlotAction::saveOver, n))
    return false;
  if (n == quickSlot) return readerQuickSave(), true;
  windowHost()->slotTaken(true, n);
  readerCommand(commandSaveBase + n);
  return true;
}

bool readerGameRunning() { return engineRunning(); }

void readerGameReloaded() { clearRollback(); }

bool readerLoadSlot(int n) {
  if (!engineRunning() || n < 1 || n > playerSlotCount) return false;
  std::vector<uint8_t> record;
  if (!readSlotFile(playerSlotFileName(n).c_str(), record)) return false;
  if (!windowHost()->confirmSlotAction(SlotAction::load, n)) return false;
  windowHost()->slotTaken(false, n);
  if (n != quickSlot) {
    readerCommand(commandLoadBase + n);
  } else {
    hideHistory();
    if (loadPlayerSlot(n)) afterLoad();
  }
  showRestoredScene();
  observe();
  return true;
}

ReadingIndicator readerIndicator() {
  const ReadingAdvance& advance = readingAdvance();
  // Not in Ctrl's first moments: a Ctrl+C does not flash the sign.
  if (ctrlSkips() || advance.padSkipHeld) return ReadingIndicator::skip;
  if (advance.readSkip) return ReadingIndicator::readSkip;
  if (advance.autoAdvance) return ReadingIndicator::autoAdvance;
  return ReadingIndicator::none;
}

void readerHideBox() {
  if (messageHistory().open) return;
  hideBox();
  observe();
  repaint();
}

}  // namespace harlo
