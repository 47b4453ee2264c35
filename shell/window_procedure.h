#pragma once
// The window procedure and the message loop's idle rule, written once.
//
// Both event sources call these functions: the Qt window turns its events into
// them, and the headless runner turns the lines of a replay file into the same
// calls. So what the runner does is, by construction, what the window does.
// Client coordinates are picture coordinates (0..639, 0..479 inside the picture);
// a host that scales the picture maps the pointer back before calling. They are
// taken as unsigned 16-bit values, as a window message carries them, so a point
// left of or above the picture reads as a large value.
//
// The host's part: install its WindowServices (setMainWindow) and WindowHost
// (setWindowHost) before windowCreated; call messageDispatched for every event it
// hands to one of these functions; raise WindowState::modalDepth while a message
// box it shows is open; run the idle tick when idleTickDue says so once its queue
// is empty; and after WindowHost::closeWindow destroy the window, which calls
// windowDestroyed, and end its loop. Painting (repaintNow, invalidate) calls
// windowPaint with the host's canvas.
#include <cstdint>

#include "platform/core/virtual_keys.h"

namespace harlo {

struct Surface;
class WindowCanvas;

// The window commands (the entries of the menus, the popup and the system
// menu). The high byte chooses the command; the low byte is the slot of a save
// or a load.
enum WindowCommand : int {
  commandCredit = 256,
  commandHomePage = 512,
  commandClose = 768,
  commandSaveBase = 1024,  // + slot 1..5
  commandLoadBase = 1280,  // + slot 1..5
  commandFullScreen = 1536,
  commandSequencer = 1792,
  commandLibrary = 2048,
  commandTitle = 2304,
};
constexpr int firstSaveSlot = 1;
constexpr int lastSaveSlot = 5;

struct WindowState {
  int promptphase;      // the decision-key prompt is in its visible half
  int altdown;          // Alt is held
  int fullscreen;
  Surface* promptsave;  // 290 x 24: what the prompt covers in screen while painted
  int handled;          // a message was dispatched since the last idle tick
  int modalDepth;       // message boxes open; no idle tick while above 0
  int destroyed;
};

WindowState& windowState();
// Start values (all 0) and promptsave released; for tests and the runner.
void resetWindowState();
// The window state, full screen and every engine record (scene/engine_records.h)
// back to the start values of a freshly started program: the runner's start, and
// tests between games.
void resetAllRecords();

// The credit box of command 256.
extern const char* const creditCaption;
extern const char* const creditText;

void windowCreated();                    // creation: promptsave, timer 3, the engine
void windowDestroyed();                  // destruction: the engine shuts down (once)
// screen, with the prompt while it blinks; black while the engine is not running.
void windowPaint(WindowCanvas* canvas);
void windowKeyDown(int virtualKey);
void windowSysKeyDown(int virtualKey);
void windowSysKeyUp(int virtualKey);
// A menu, popup or system-menu command; true when it is one of the window's own.
bool windowCommand(int command);
void windowTimer(int timer);
void windowMouseMove(int x, int y);
void windowLeftButtonDown(int x, int y);
void windowRightButtonDown(int x, int y);
// The sequencer's end of piece `generation` reached the GUI thread.
void windowMidiNotify(uint32_t generation);
void toggleFullScreen();
// Whether the message and autojamp slots are both 1.
bool promptWanted();
// Whether painting draws the prompt now: wanted, in its visible half, and over
// a screen whose strip can be put back.
bool promptPainted();

// The decision-key prompt: a black strip over the top right of screen, with
// one row of screen's text in it.
constexpr int promptX = 350;
constexpr int promptY = 0;
constexpr int promptWidth = 290;
constexpr int promptHeight = 24;
constexpr int promptTextX = 352;
constexpr int promptTextY = 1;
constexpr int promptTextWidth = 289;
extern const char promptText[];  // "決定キーを押してください", Shift-JIS

// The message loop's idle rule: after each burst of messages, and whenever a
// blink falls due that can be drawn, the driver ticks once; never while a
// message box is open. A blink that falls due while a transition runs is held
// (the tick draws nothing then): the transition's end is a timer message, and
// the tick after it draws the scene and the blink. The tick is followed by the
// write of "sag" when a persistent flag changed (shell/save_reports.h).
void messageDispatched();
bool idleTickDue();
void runIdleTick();
// Milliseconds until a blink falls due that can be drawn (0: now), or -1 when
// none can before the next message (no clock runs, or a transition holds the
// blink); a loop sleeps until the next message or this deadline, never polls.
int millisecondsUntilBlinkDue();

}  // namespace harlo
