#pragma once
// The headless runner: plays the game of the working directory from a replay
// file, with a virtual clock, no window and no sound device, writing pictures
// (PNG) and state (JSON) where the replay asks for them.
//
// It calls the window procedure (shell/window_procedure.h) exactly as the Qt
// window does: the same functions for keys, clicks, pointer moves, commands and
// timers, and the same idle rule. Timers 1 to 3 live on a FakeWindow whose clock
// only moves when the replay waits; the sound goes to the recording back-end.
//
// Replay lines (blank lines and lines starting with '#' are skipped):
//   key NAME       space enter up down left right escape pageup pagedown
//                  backspace a..z f1..f12 vk:N (through the reading layer, so
//                  l, h, a, s, m, v, pageup, backspace, f2, f3, f5, f9 and
//                  vk:17 are its keys, and c while ctrl is held:
//                  shell/reader/reading_layer.h)
//   click X Y      a left-button press at client (X, Y)
//   middle X Y     a middle-button press
//   move X Y       a pointer move
//   wheel up|down  one notch of the wheel
//   hold ctrl, release ctrl
//   pad BUTTON [down|up]  a controller's button (platform/core/pad_buttons.h
//                  names them), pressed and let go, or only one of the two
//   slot save|load N  the window's save screen taking slot N (1 to 5, 6 the
//                  quick slot): a save, or a load shown at once
//                  (shell/reader/reading_layer.h, readerSaveSlot)
//   command N      a window command (1025-1029, 1281-1285, 2304, 1792, 2048,
//                  768; 256, 512 and 1536 are only noted in the state)
//   wait MS        the virtual clock runs MS milliseconds
//   snapshot NAME  OUT/NAME.png, what the window would show now
//   state NAME     OUT/NAME.json
// Every line is checked before the run starts. After each input and each timer
// expiry the idle tick runs once, and it runs whenever a blink falls due. At the
// end the window is closed as by command 768; after a close only snapshot and
// state lines may follow. Saves follow the window's rules (the save location is
// chosen by the program's start, platform/core/save_location.h); a save that
// fails is reported on standard error at the end, with exit status 1.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/fake_window.h"
#include "platform/core/pad_buttons.h"
#include "shell/window_host.h"

namespace harlo {

struct Surface;

// One checked replay line.
struct ReplayStep {
  enum class Kind { key, click, move, command, wait, snapshot, state, wheel, middle, hold, release, pad, slot };
  Kind kind = Kind::key;
  int line = 0;  // 1-based line number in the file
  int64_t a = 0;  // the key, x, the command, the milliseconds, the wheel's notches or the pad button
  int64_t b = 0;  // y, how the pad button moves (padTap, padDown, padUp), or 1 for a slot's save
  std::string name;  // snapshot and state
};

constexpr int padTap = 0;
constexpr int padDown = 1;
constexpr int padUp = 2;

// Reads the replay text into steps. false, with "FILE:LINE: message" in `error`,
// at the first line that is not a known command with good arguments.
bool parseReplay(const std::string& text, const std::string& fileName, std::vector<ReplayStep>& steps,
                 std::string& error);
// The same, handing each checked step to `take` as it is read instead of
// keeping it; stops at the first bad line or when `take` answers false.
bool forEachReplayStep(std::string_view text, const std::string& fileName, std::string& error,
                       const std::function<bool(const ReplayStep&)>& take);

// The virtual-key code of a key name, or -1.
int replayKeyCode(const std::string& name);
// The name a replay gives the virtual key 0 to 255: its word, its letter, f1
// to f12, else vk:N; replayKeyCode reads it back as the same key.
std::string replayKeyName(int virtualKey);

// The window host of the runner: it records the calls and closes the window.
class HeadlessHost final : public WindowHost {
 public:
  void closeWindow() override;
  void showCreditBox(const char* utf8Caption, const char* utf8Text) override;
  void showWarningBox(const char* utf8Caption, const char* utf8Text) override;
  void openWebPage() override;
  void showPopupMenu(int x, int y, MidiBackend backend) override;
  void setMidiBackendChecks(MidiBackend backend) override;
  void showSaveFailure(const char* utf8Text) override;
  void showSaveNote(int slot, const char* utf8Text) override;
  void showSaveScreen(bool saving) override;
  void showSaveFolder(const char* utf8Text) override;
  void showWriteNotice(const char* utf8Text) override;
  bool displayMode(int index, DisplayMode& mode) override;
  bool changeDisplayMode(int width, int height, int bitsPerPixel) override;
  void restoreDisplayMode() override;
  void enterFullScreenWindow() override;
  void leaveFullScreenWindow() override;
};

struct HeadlessRunner {
  FakeWindow window;
  HeadlessHost host;
  std::string outDir;
  bool started = false;
  bool closed = false;             // the window has been destroyed
  std::vector<int> notedCommands;  // 256, 512 and 1536, in order
  std::vector<std::string> hostCalls;  // what the host was asked, for tests
  int midiChecks = -1;             // the back-end the menu's check marks show
  std::vector<std::string> saveFailures;  // what the window would have shown in a box
};

HeadlessRunner& headlessRunner();

// Starts a run in the working directory: fresh engine records, the virtual
// window and the recording sound installed, the window created (the engine
// starts). Output goes to `outDir`.
void startHeadless(const std::string& outDir);
// Closes the window as command 768 does, if it is still open, and puts the
// quiet window and host back.
void finishHeadless();

// The inputs, each followed by the idle tick.
void headlessKey(int virtualKey);
void headlessClick(int x, int y);
void headlessMove(int x, int y);
void headlessWheel(int notches);
void headlessMiddle(int x, int y);
void headlessCtrl(bool held);
// `how`: padTap, padDown or padUp.
void headlessPad(PadButton button, int how);
void headlessCommand(int command);
// The save screen's save (or load) of slot n.
void headlessSlot(bool saving, int n);
// Runs the virtual clock `ms` milliseconds, firing timers and ticking as the
// message loop would.
void headlessWait(uint32_t ms);
// The picture the window would show now (a new 640 x 480 surface; the caller
// destroys it).
Surface* headlessPicture();
nlohmann::json headlessState();

// Carries out one checked step; false with a message on an output failure.
bool runReplayStep(const ReplayStep& step, const std::string& fileName, std::string& error);

// The whole run: reads and checks FILE, starts the game in the working
// directory, carries out the steps and closes the window. Exit status: 0 done;
// 2 for a replay that cannot be read or has a bad line, or a game folder
// without a script (nothing is started then); 1 when an output file could not
// be written or a save failed (its message in `error`); 128 + the signal's
// number when SIGINT, SIGTERM or SIGHUP ended the run early, after the window
// was closed as at the end (platform/core/stop_signals.h). Messages go to `error` and name the replay as `replayName` (the
// path as the user gave it), or as `replayPath` when that is empty.
int runHeadless(const std::string& replayPath, const std::string& outDir, std::string& error,
                const std::string& replayName = "");

}  // namespace harlo
