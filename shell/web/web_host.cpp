#include "shell/web/web_host.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/audio.h"
#include "platform/core/main_window.h"
#include "platform/core/save_location.h"
#include "platform/core/settings.h"
#include "platform/core/text_decoding.h"
#include "platform/web/dom_keys.h"
#include "platform/web/page_audio.h"
#include "platform/web/web_files.h"
#include "scene/game_driver.h"
#include "script/scene_state.h"
#include "shell/game_folder.h"
#include "shell/reader/message_stop.h"
#include "shell/reader/reading_layer.h"
#include "shell/web/web_canvas.h"
#include "shell/web/web_menus.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

WebPageState page;

// Where the page keeps what lasts (IndexedDB behind it): the saves under
// harlo/saves, the settings under config.
constexpr const char* dataFolder = "/data";

// clang-format off
EM_JS(void, pageTitle, (const char* utf8), { Module.harloPage.title(UTF8ToString(utf8)); });
EM_JS(void, pageDialog, (const char* kind, const char* caption, const char* text), {
  Module.harloPage.dialog(UTF8ToString(kind), UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(void, pageOpen, (const char* url), { Module.harloPage.open(UTF8ToString(url)); });
EM_JS(void, pagePopup, (int x, int y), { Module.harloPage.popup(x, y); });
EM_JS(void, pageNote, (const char* text), { Module.harloPage.note(UTF8ToString(text)); });
EM_JS(void, pageFullScreen, (int on), { Module.harloPage.fullScreen(on != 0); });
EM_JS(void, pageClosed, (), { Module.harloPage.closed(); });
EM_JS(void, pagePersist, (), { Module.harloPage.persist(); });
EM_JS(void, pageLiveText, (const char* text), { Module.harloPage.liveText(UTF8ToString(text)); });
// clang-format on

uint32_t pageClockNow() {
  return static_cast<uint32_t>(static_cast<int64_t>(std::floor(emscripten_get_now() - page.clockOrigin)));
}

void paintCanvas() {
  page.paintDue = false;
  ++page.paints;
  paintWebCanvas();
}

void idle() {
  if (!page.running || !idleTickDue()) return;
  readerIdleTick();
  ++page.idleTicks;
}

// The files of the save folder as they stand: a change means something was
// written that the page must make last.
std::string saveSignature() {
  std::vector<std::string> paths;
  for (const char* name : {"sal1", "sal2", "sal3", "sal4", "sal5", "sag", "harlo-seen"})
    paths.push_back(savedFileToWrite(name));
  paths.push_back(std::string(dataFolder) + "/config/harlo/harlo.conf");
  return filesSignature(paths);
}

// The text of the stop in front of the reader, once per stop.
void updateLiveText() {
  const MessageStop& stop = messageStop();
  if (stop.kind == StopKind::none || (stop.textHash == page.stopHash && stop.position == page.stopPosition)) return;
  page.stopHash = stop.textHash;
  page.stopPosition = stop.position;
  std::string text;
  if (stop.kind == StopKind::message) {
    for (int i = 0; i < getMessageCount(); ++i) text += shiftJisBufferToUtf8(getMessageLine(i), messageRowSize) + "\n";
  } else {
    for (int i = 0; i < getChoiceCount(); ++i) text += shiftJisBufferToUtf8(getChoiceText(i), choiceTextSize) + "\n";
  }
  pageLiveText(text.c_str());
}

void wakeFromTimeout(void*) {
  page.wakeTimeout = 0;
  ++page.wakeups;
  webWake();
}

// What is due next: a timer (0), the reading layer's Space (1) or a blink (2),
// in `offset` milliseconds from now, or -1 when nothing is.
int nextDue(uint32_t& offset) {
  WebWindow& w = page.window;
  int next = -1;
  const int timer = w.firstDueTimer(w.now + 0x7FFFFFFFu);
  if (timer != 0) {
    const int32_t ahead = static_cast<int32_t>(w.timers[timer].due - w.now);
    offset = ahead < 0 ? 0 : static_cast<uint32_t>(ahead);
    next = 0;
  }
  const int advance = readerMillisecondsUntilAdvance();
  if (advance >= 0 && (next < 0 || static_cast<uint32_t>(advance) < offset)) {
    offset = static_cast<uint32_t>(advance);
    next = 1;
  }
  const int blink = millisecondsUntilBlinkDue();
  if (blink > 0 && (next < 0 || static_cast<uint32_t>(blink) < offset)) {
    offset = static_cast<uint32_t>(blink);
    next = 2;
  }
  return next;
}

// Runs the clock to `end`, delivering what falls due on the way in order and
// ticking as the message loop would.
void runClockTo(uint32_t end) {
  WebWindow& w = page.window;
  while (page.running) {
    idle();
    uint32_t offset = 0;
    const int next = nextDue(offset);
    const uint32_t left = end - w.now;
    if (next < 0 || offset > left || static_cast<int32_t>(left) < 0) break;
    w.advance(offset);
    if (next == 0) {
      const int timer = w.firstDueTimer(w.now);
      w.rearm(timer);
      // On the page's own clock a timer that fell far behind (a hidden tab)
      // fires once, as a late window timer does, not once per interval missed.
      if (!page.virtualClock && static_cast<int32_t>(end - w.timers[timer].due) >= 0)
        w.timers[timer].due = end + w.timers[timer].interval;
      readerTimer(timer);
      messageDispatched();
    } else if (next == 1) {
      readerAdvance();
      messageDispatched();
    }
  }
  if (static_cast<int32_t>(end - w.now) > 0) w.advance(end - w.now);
}

// The end of every call from the page: the paint owed, what must be made to
// last, the live region, and the browser timeout for what is due next.
void settle() {
  if (page.running) {
    idle();
    if (page.paintDue) paintCanvas();
    updateLiveText();
  }
  const std::string signature = page.running ? saveSignature() : page.saveSignature;
  if (signature != page.saveSignature) {
    page.saveSignature = signature;
    pagePersist();
  }
  if (page.wakeTimeout != 0) {
    emscripten_clear_timeout(page.wakeTimeout);
    page.wakeTimeout = 0;
  }
  uint32_t offset = 0;
  if (!page.running || page.virtualClock || windowState().modalDepth > 0 || nextDue(offset) < 0) return;
  // The page's clock has moved on since the call began.
  const uint32_t late = pageClockNow() - page.window.now;
  const double wait = offset > late ? offset - late : 0;
  page.wakeDue = page.window.now + offset;
  page.wakeTimeout = emscripten_set_timeout(wakeFromTimeout, wait, nullptr);
  ++page.wakeTimeoutsArmed;
}

// One call from the page: the clock is brought up to the page's time first
// (what fell due meanwhile comes before the input), then the input, counted as
// a dispatched message unless it is only the page waking up, the idle tick,
// and the end of the call.
template <typename Input>
void deliver(Input input, bool message = true) {
  if (page.delivering) return;
  page.delivering = true;
  if (page.running && !page.virtualClock) runClockTo(pageClockNow());
  if (page.running) {
    input();
    if (message) messageDispatched();
  }
  page.delivering = false;
  settle();
}

// The engine shuts down with the window; the page is told only when the game
// closed it itself.
void closeGameWindow() {
  if (!page.running) return;
  readerWindowDestroyed();
  page.running = false;
}

// Pointer positions travel as two unsigned 16-bit halves, as in the window.
int pictureCoordinate(double cssPixels, double scale) {
  const double at = std::floor(cssPixels / (scale > 0 ? scale : 1));
  return static_cast<int>(static_cast<int64_t>(at)) & 0xFFFF;
}

double wheelLines = 0;  // towards the next whole notch

}  // namespace

void WebWindow::setTitle(const char* shiftJisTitle) {
  FakeWindow::setTitle(shiftJisTitle);
  pageTitle(shiftJisToUtf8(title.data(), title.size()).c_str());
}

// The page shows nothing before the call from it returns, so a repaint is
// made once, at the end of the call, with whatever else was asked on the way.
void WebWindow::repaintNow() {
  FakeWindow::repaintNow();
  page.paintDue = true;
}

void WebWindow::invalidate() {
  FakeWindow::invalidate();
  page.paintDue = true;
}

void WebHost::closeWindow() {
  if (!page.running) return;
  closeGameWindow();
  pageClosed();
}

void WebHost::showCreditBox(const char* caption, const char* text) {
  ++windowState().modalDepth;
  pageDialog("credit", caption, text);
}

void WebHost::showWarningBox(const char* caption, const char* text) {
  ++windowState().modalDepth;
  pageDialog("warning", caption, text);
}

void WebHost::openWebPage() { pageOpen(userSetting("homePage", "guide/playing.md").c_str()); }

void WebHost::showPopupMenu(int x, int y, MidiBackend) {
  ++windowState().modalDepth;
  pagePopup(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// The page's menus hold no entries 1792 and 2048.
void WebHost::setMidiBackendChecks(MidiBackend) {}

void WebHost::showSaveFailure(const char* text) {
  ++windowState().modalDepth;
  pageDialog("failure", "Harlo", text);
}

void WebHost::showSaveNote(int, const char* text) { pageNote(text); }

// The page keeps every game's saves in the browser's storage: a folder there
// would name nothing the player can find, and the note has said it all.
void WebHost::showSaveFolder(const char*) {}
void WebHost::showWriteNotice(const char* text) {
  std::fprintf(stderr, "harlo: %s\n", text);
  pageNote(text);
}

// The page shows the picture over the whole screen with the Fullscreen API;
// the screen's own mode never changes, so 640 x 480 at 32 bits is offered.
bool WebHost::displayMode(int index, DisplayMode& mode) {
  if (index != 0) return false;
  mode = {640, 480, 32};
  return true;
}

bool WebHost::changeDisplayMode(int width, int height, int bitsPerPixel) {
  return width == 640 && height == 480 && bitsPerPixel == 32;
}

void WebHost::restoreDisplayMode() {}
void WebHost::enterFullScreenWindow() { pageFullScreen(1); }
void WebHost::leaveFullScreenWindow() { pageFullScreen(0); }

WebPageState& webPage() { return page; }

WebStart startWebGame(const std::string& folder) {
  stopWebGame();
  prepareWebFiles();
  std::error_code entered;
  if (!gameFolderHasScript(folder)) return WebStart::noScript;
  std::filesystem::current_path(folder, entered);
  if (entered) return WebStart::noScript;
  // The per-user folders of the native player, under the page's lasting folder.
  ::setenv("HOME", dataFolder, 1);
  ::setenv("XDG_DATA_HOME", dataFolder, 1);
  ::setenv("XDG_CONFIG_HOME", (std::string(dataFolder) + "/config").c_str(), 1);
  resetAllRecords();
  chooseSaveLocation(userSaveFolder(folder));
  page.window = WebWindow{};
  page.window.title = "Harlo ADV System";
  page.clockOrigin = emscripten_get_now();
  page.stopHash = 0;
  page.stopPosition = -1;
  setMainWindow(&page.window);
  setWindowHost(&page.host);
  usePageAudio();
  page.running = true;
  page.delivering = true;
  readerWindowCreated(true);
  messageDispatched();
  page.delivering = false;
  const bool started = driverState() == DriverState::running;
  settle();
  if (!started) {
    stopWebGame();
    return WebStart::notStarted;
  }
  return WebStart::started;
}

void stopWebGame() {
  closeGameWindow();
  if (page.wakeTimeout != 0) emscripten_clear_timeout(page.wakeTimeout);
  page.wakeTimeout = 0;
  resetWindowState();
  useRecordingAudio();
  setMainWindow(nullptr);
  setWindowHost(nullptr);
  settle();
}

void webKey(bool down, const std::string& code, bool altHeld, bool repeat) {
  const int key = virtualKeyFromDomCode(code);
  if (key == 0 || (!down && repeat)) return;
  deliver([&] {
    if (isSystemDomKey(code, altHeld)) {
      down ? readerSysKeyDown(key) : readerSysKeyUp(key);
    } else if (down) {
      // A held Ctrl repeats nothing: skip runs while it is held.
      if (!(key == vkControl && repeat)) readerKeyDown(key);
    } else {
      readerKeyUp(key);
    }
  });
}

void webPointer(PointerAction action, double x, double y, double scale) {
  const int px = pictureCoordinate(x, scale);
  const int py = pictureCoordinate(y, scale);
  deliver([&] {
    switch (action) {
      case PointerAction::move: readerMouseMove(px, py); break;
      case PointerAction::left: readerLeftButtonDown(px, py); break;
      case PointerAction::right: readerRightButtonDown(px, py); break;
      case PointerAction::middle: readerMiddleButtonDown(px, py); break;
      default: break;
    }
  });
}

void webWheel(double deltaY, int deltaMode) {
  // A notch is three lines, or a hundred pixels, of the browser's wheel; away
  // from the reader (up) is a negative delta.
  wheelLines += deltaMode == 1 ? deltaY : deltaY / 33.3;
  const int notches = static_cast<int>(wheelLines / 3);
  wheelLines -= notches * 3;
  if (notches == 0) return;
  deliver([&] { readerWheel(-notches); });
}

void webFocusLost() {
  deliver([] { readerFocusLost(); });
}

void webCommand(int command) {
  deliver([&] { readerCommand(command); });
}

void webMenuChoice(const std::string& id) {
  deliver([&] { chooseWebMenuEntry(id); });
}

void webPieceEnded(uint32_t generation) {
  deliver([&] { windowMidiNotify(generation); });
}

// The box's own messages were the window's: the tick it held back runs now.
void webModalClosed() {
  if (windowState().modalDepth > 0) --windowState().modalDepth;
  deliver([] {}, false);
}

void webWake() {
  // The browser's timeout keeps whole milliseconds of its own: woken, the page
  // is at least at the time it asked for, whatever its clock rounds to.
  if (page.running && !page.virtualClock && static_cast<int32_t>(page.wakeDue - pageClockNow()) > 0 &&
      !page.delivering) {
    page.delivering = true;
    runClockTo(page.wakeDue);
    page.delivering = false;
  }
  deliver([] {}, false);
}

void advanceClock(uint32_t ms) {
  if (!page.running || page.delivering) return;
  page.delivering = true;
  runClockTo(page.window.now + ms);
  page.delivering = false;
  settle();
}

std::string webStatus() {
  return "{\"running\":" + std::string(page.running ? "true" : "false") +
         ",\"clock\":" + std::to_string(page.window.now) + ",\"wakeTimeoutsArmed\":" +
         std::to_string(page.wakeTimeoutsArmed) + ",\"wakeups\":" + std::to_string(page.wakeups) +
         ",\"idleTicks\":" + std::to_string(page.idleTicks) + ",\"paints\":" + std::to_string(page.paints) +
         ",\"fullScreen\":" + std::string(windowState().fullscreen ? "true" : "false") +
         ",\"timerArmed\":" + std::string(page.wakeTimeout != 0 ? "true" : "false") + ",\"saveFolder\":\"" +
         saveFolderInUse() + "\"}";
}

}  // namespace harlo
