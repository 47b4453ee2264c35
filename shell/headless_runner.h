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
// The replay's lines are read by the table of shell/replay_lines.h;
// runReplayStep carries each out, and docs/headless-runner.md tells what each
// does. Snapshots and states are written to OUT/NAME.png and OUT/NAME.json.
// Every line is checked before the run starts. After each input and each timer
// expiry the idle tick runs once, and it runs whenever a blink falls due. At the
// end the window is closed as by command 768; after a close only snapshot and
// state lines may follow. Saves follow the window's rules (the save location is
// chosen by the program's start, platform/core/save_location.h); a save that
// fails is reported on standard error at the end, with exit status 1.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/fake_window.h"
#include "platform/core/pad_buttons.h"
#include "shell/replay_lines.h"
#include "shell/window_host.h"

namespace harlo {

struct Surface;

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
