#pragma once
// The page's host: the browser's event source for the window procedure, beside
// the Qt window and the headless runner.
//
// The page hands every key, pointer action, wheel notch, menu choice and end
// of piece to these functions (web_page.cpp exports them to the page's
// JavaScript); each goes through the reading layer to the window procedure,
// counts as a dispatched message and is followed by the idle tick when it is
// due, as in the headless runner. Timers 1 to 3, the reading layer's Space and
// the blink are kept as due times on the host's clock, and one browser timeout
// wakes the page for the earliest of them: nothing runs while nothing is due.
// When it wakes, what fell due meanwhile is delivered in the order the runner
// delivers it (a timer, then the reading layer's Space, then a blink).
//
// The clock is the page's (performance.now) or, for tests and benchmarks, a
// virtual one that moves only when the page says (advanceClock): the demo's
// replay then plays in the page exactly as in the runner, picture for picture.
//
// Painting goes to the page's canvas (640 x 480, RGBA) once, at the end of the
// call, for every repaint and invalidation asked on the way: the page shows
// nothing before the call returns. The save note, the dialogs,
// the popup and full screen are the page's (web/page.js).
#include <cstdint>
#include <string>

#include "platform/core/fake_window.h"
#include "shell/window_host.h"

namespace harlo {

// The page's window: a FakeWindow's timers and clock, with the title, the
// repaints and the invalidations passed on to the page.
class WebWindow final : public FakeWindow {
 public:
  void setTitle(const char* shiftJisTitle) override;
  void repaintNow() override;
  void invalidate() override;
};

class WebHost final : public WindowHost {
 public:
  void closeWindow() override;
  void showCreditBox(const char* utf8Caption, const char* utf8Text) override;
  void showWarningBox(const char* utf8Caption, const char* utf8Text) override;
  void openWebPage() override;
  void showPopupMenu(int x, int y, MidiBackend backend) override;
  void setMidiBackendChecks(MidiBackend backend) override;
  void showSaveFailure(const char* utf8Text) override;
  void showSaveNote(int slot, const char* utf8Text) override;
  void showSaveFolder(const char* utf8Text) override;
  void showWriteNotice(const char* utf8Text) override;
  bool displayMode(int index, DisplayMode& mode) override;
  bool changeDisplayMode(int width, int height, int bitsPerPixel) override;
  void restoreDisplayMode() override;
  void enterFullScreenWindow() override;
  void leaveFullScreenWindow() override;
};

// How a start of a game ended.
enum class WebStart : int32_t { started = 0, noScript = 1, notStarted = 2 };

struct WebPageState {
  WebWindow window;
  WebHost host;
  bool running = false;        // a game's window is open
  bool virtualClock = false;   // the clock moves only with advanceClock
  double clockOrigin = 0;      // the page's clock reading at the game's start
  bool paintDue = false;       // invalidated since the last paint
  bool delivering = false;     // inside a call from the page
  long wakeTimeout = 0;        // the browser timeout armed, 0 when none
  uint32_t wakeDue = 0;        // the clock reading it was armed for
  std::string saveSignature;   // of the save folder's files when last persisted
  uint32_t stopHash = 0;       // the stop last put in the live region
  int32_t stopPosition = -1;
  // Counts, for the page's measurements of idling.
  int wakeTimeoutsArmed = 0;
  int wakeups = 0;
  int idleTicks = 0;
  int paints = 0;
};

WebPageState& webPage();

// Starts the game in `folder` (a folder of the page's file system), with its
// saves in the per-user folder of that path under $XDG_DATA_HOME.
WebStart startWebGame(const std::string& folder);
// Closes the game's window as its close button would (the engine shuts down
// and writes what it keeps); nothing when none is open.
void stopWebGame();

// The inputs, each a message followed by the idle tick when it is due.
void webKey(bool down, const std::string& domCode, bool altHeld, bool repeat);
// What the page's pointer did, by the numbers its JavaScript passes.
enum class PointerAction : int32_t { move = 0, left = 1, right = 2, middle = 3 };
// A pointer action at (x, y) of the canvas in CSS pixels, shown at `scale`.
void webPointer(PointerAction action, double x, double y, double scale);
// The wheel, in lines (deltaMode 1) or pixels (0): whole notches go on.
void webWheel(double deltaY, int deltaMode);
void webFocusLost();
void webCommand(int command);
// A page entry of the menus (web_menus.h) was chosen.
void webMenuChoice(const std::string& id);
void webPieceEnded(uint32_t generation);
// A dialog or the popup the host opened was closed.
void webModalClosed();

// The page's timeout fired (its own clock), or the test moves the virtual
// clock `ms` on.
void webWake();
void advanceClock(uint32_t ms);

// The counts and state the page's tests and measurements read, as JSON.
std::string webStatus();

}  // namespace harlo
