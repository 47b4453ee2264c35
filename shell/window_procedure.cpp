/*
 * Turns window events into engine calls and decides when the engine ticks. Keys and pointer
 * actions are posted as events, timers step transitions, waits and the prompt's blinking, and
 * commands go to the host, the save slots or the MIDI player. None of these handlers ticks the
 * driver itself: the host marks each message with messageDispatched, asks idleTickDue and then
 * calls runIdleTick. The handlers share one WindowState, set up by windowCreated and wound down by
 * windowDestroyed.
 */
#include "shell/window_procedure.h"

#include <cstdint>
#include <vector>

#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "platform/core/main_window.h"
#include "shell/window_host.h"
#include "save/save_slots.h"
#include "scene/blink.h"
#include "scene/engine_records.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "scene/scene_update.h"
#include "script/scene_state.h"
#include "input/event_latch.h"
#include "shell/full_screen.h"
#include "shell/save_reports.h"
#include "shell/sharp_text.h"
#include "sound/midi_player.h"

namespace harlo {

// "決定キーを押してください" in Shift-JIS.
const char promptText[] =
    "\x8c\x88\x92\xe8\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";

const char* const creditCaption = "credit";
const char* const creditText =
    "Harlo ADV system\n"
    "\n"
    "version 1.53\n"
    "\n"
    "Linux player written by the Harlo ADV player developers, 2026";

namespace {

constexpr uint32_t promptMilliseconds = 750;


WindowState window{};

bool promptShown() { return promptPainted(); }

// After a failed start (or once the engine has shut down) there is no screen to
// paint from: the window shows black.
void paintBlack(WindowCanvas* canvas) {
  static const std::vector<uint8_t> black(size_t{screenWidth} * screenHeight * 3, 0);
  if (canvas) canvas->drawPixels(black.data(), screenWidth, screenWidth, screenHeight, 0, 0);
}

}  // namespace

WindowState& windowState() { return window; }

// The surface goes first, because the assignment would lose the only pointer to it. Clearing
// `destroyed` lets windowDestroyed do its work again for the next window.
void resetWindowState() {
  destroySurface(window.promptsave);
  window = WindowState{};
}

void resetAllRecords() {
  resetWindowState();
  releaseSharpText();
  resetFullScreenState();
  resetEngineRecords();
}

void windowCreated() {
  window.promptsave = createSurface(promptWidth, promptHeight);
  mainWindow()->setTimer(promptTimer, promptMilliseconds);
  resetSaveReports();
  runDriver(DriverRequest::start);
  windowHost()->setMidiBackendChecks(currentBackend());
}

void windowDestroyed() {
  if (window.destroyed) return;
  window.destroyed = 1;
  mainWindow()->killTimer(promptTimer);
  destroySurface(window.promptsave);
  // promptPainted tests this pointer, so a paint that comes after this draws no prompt.
  window.promptsave = nullptr;
  runDriver(DriverRequest::shutDown);
  releaseSharpText();
  reportFinalFlagsWrite();
  if (window.fullscreen == 1) {
    leaveFullScreen();
    window.fullscreen = 0;
  }
}

// The prompt is drawn into screen itself, but only for the length of the call: the strip beneath
// it is saved, covered, sent to the window with the rest and put back. Screen therefore ends as it
// began, even when canvas is null.
void windowPaint(WindowCanvas* canvas) {
  Surface* screen = presenterResources().screen;
  if (!screen) {
    paintBlack(canvas);
    return;
  }
  if (promptShown()) blit(window.promptsave, screen, 0, 0, promptX, 0, promptWidth, promptHeight);
  if (promptShown()) {
    fillRect(screen, promptX, promptY, promptWidth, promptHeight, 0, 0, 0);
    drawText(screen, promptText, promptTextX, promptTextY, promptTextWidth);
  }
  if (canvas) blitToWindow(screen, canvas, 0, 0);
  if (promptShown()) blit(screen, window.promptsave, promptX, 0, 0, 0, promptWidth, promptHeight);
}

void windowKeyDown(int virtualKey) {
  // Comes before the transition check, so Return reaches decisionKeyJump even while a transition
  // runs; the key event itself is dropped then.
  if (virtualKey == vkReturn) decisionKeyJump();
  if (transitionBusy()) return;
  postKey(virtualKey);
}

void windowSysKeyDown(int virtualKey) {
  if (virtualKey == vkMenu) window.altdown = 1;
  if (window.altdown == 1 && virtualKey == vkReturn) toggleFullScreen();
}

void windowSysKeyUp(int virtualKey) {
  if (virtualKey == vkMenu) window.altdown = 0;
}

bool windowCommand(int command) {
  // 1027 is 0x0403: the high byte gives commandSaveBase (0x0400) and the low byte slot 3.
  const int n = command & 0xFF;
  WindowHost* host = windowHost();
  switch (command & 0xFF00) {
    case commandCredit: host->showCreditBox(creditCaption, creditText); return true;
    case commandHomePage: host->openWebPage(); return true;
    case commandClose: host->closeWindow(); return true;
    // A save or a load while the engine is not running (a failed start) would
    // write a slot from an empty scene or change nothing anyone sees.
    case commandSaveBase:
      if (engineRunning() && n >= firstSaveSlot && n <= lastSaveSlot) saveSlotAndReport(n);
      return true;
    case commandLoadBase:
      if (engineRunning()) loadSlot(n);
      return true;
    case commandFullScreen: toggleFullScreen(); return true;
    case commandSequencer:
      selectMidiBackend(MidiBackend::sequencer);
      host->setMidiBackendChecks(MidiBackend::sequencer);
      return true;
    case commandLibrary:
      selectMidiBackend(MidiBackend::library);
      host->setMidiBackendChecks(MidiBackend::library);
      return true;
    case commandTitle: returnToTitle(); return true;
    default: return false;
  }
}

void windowTimer(int timer) {
  switch (timer) {
    case transitionTimer:
      // Posted directly, since windowKeyDown drops keys while a transition is busy.
      if (!stepTransition()) postKey(eventTransitionEnd);
      mainWindow()->invalidate();
      break;
    case waitTimer:
      // A wait expires once, so its timer is stopped before the engine hears of it.
      mainWindow()->killTimer(waitTimer);
      waitExpired();
      break;
    case promptTimer:
      // Each firing flips the phase between 0 and 1, so the prompt shows for 750 ms and hides for
      // 750 ms.
      window.promptphase ^= 1;
      mainWindow()->repaintNow();
      mainWindow()->setTimer(promptTimer, promptMilliseconds);
      break;
    default:
      break;
  }
}

void windowMouseMove(int x, int y) {
  if (transitionBusy()) return;
  // Unlike clicks, moves are passed on without a range check: x = -1 is posted as 65535.
  postPointer(eventPointerMove, x & 0xFFFF, y & 0xFFFF);
}

void windowLeftButtonDown(int x, int y) {
  // Runs for every left click, even one outside the picture or during a transition.
  decisionKeyJump();
  if (transitionBusy()) return;
  // Positions arrive as unsigned 16-bit halves: a point left of or above the
  // picture reads as a large value and is not latched.
  const int px = x & 0xFFFF;
  const int py = y & 0xFFFF;
  if (px <= screenWidth - 1 && py <= screenHeight - 1) postPointer(eventClick, px, py);
}

void windowRightButtonDown(int x, int y) { windowHost()->showPopupMenu(x, y, currentBackend()); }

void windowMidiNotify(uint32_t generation) { midiEnded(generation); }

void toggleFullScreen() {
  if (window.fullscreen == 1) {
    leaveFullScreen();
    window.fullscreen = 0;
  } else if (enterFullScreen()) {
    window.fullscreen = 1;
  }
}

bool promptWanted() { return (getSlot(slotMessage) & getSlot(slotAutojamp)) == 1; }

// The prompt is drawn only where what it covers can be put back.
bool promptPainted() {
  return promptWanted() && window.promptphase == 1 && window.promptsave && presenterResources().screen;
}

void messageDispatched() { window.handled = 1; }

bool idleTickDue() {
  if (window.modalDepth > 0) return false;
  return window.handled == 1 || millisecondsUntilBlinkDue() == 0;
}

void runIdleTick() {
  runDriver(DriverRequest::tick);
  // Cleared after the tick, so a message marked while the tick runs does not ask for another one.
  window.handled = 0;
  writeChangedFlags();
  tellScratchWrites();
}

int millisecondsUntilBlinkDue() {
  const int wait = millisecondsUntilBlink();
  // A held blink must not read as 0: idleTickDue would stay true and the loop would spin until the
  // transition ended. A positive wait passes through unchanged.
  return wait == 0 && transitionBusy() ? -1 : wait;
}

}  // namespace harlo
