#pragma once
// harlo --record FILE: what the player does in the window, written as a replay
// for the headless runner (docs/headless-runner.md), so that a play-through
// becomes a regression test of the game.
//
// Each input the window hands the reading layer is written as the runner's
// line for it, after a "wait" of the milliseconds since the line before, on
// the clock the window's timers and blinks run on, counted from the engine's
// start as the runner's virtual clock is. The runner then fires the same timers
// and blinks between the same inputs and shows the same pictures, to within
// the millisecond the clock is read at: an input that a slow machine delivered
// just before a timer may be replayed just after it. The runner updates the
// scene after every input, as the window does when it keeps up; two inputs
// that a busy window takes in one burst, before its idle tick, latch one event
// there and two in the runner.
//
//   a key           key NAME (replayKeyName), Ctrl as hold ctrl and
//                   release ctrl (and a release when the window loses the
//                   keyboard while Ctrl is held)
//   the pointer     click X Y, middle X Y, move X Y, wheel up|down a notch
//                   each; a right click as pad start (the same in the runner:
//                   the box comes back, the history closes, the menus open)
//   a controller    pad BUTTON down|up
//   a menu command  command N (a close from the menu ends the replay)
//   a slot of the   slot save N, slot load N for what the save screen, F5,
//   layer's own     F9 and the quick slot's entries saved or loaded, after
//                   any question (the save screen's own keys and clicks are
//                   not the game's, and a load answered no did nothing)
//   the 読む menu    key s, key a, key l, key h, and key m for the mute
// Not written, as they change nothing the runner shows: Alt+Enter and other
// keys with Alt, the view size and sharp text, the volumes.
//
// At the end (the window closes) come a "snapshot end" and a "state end" of
// what the window showed last. Each line is written as it happens, so what was
// played stays in the file whatever ends the program; a line that cannot be
// written is told once on standard error and through `failed`.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/core/pad_buttons.h"
#include "shell/game_folder.h"
#include "shell/replay_lines.h"

namespace harlo {

class ReplayRecorder {
 public:
  ReplayRecorder() = default;
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Makes FILE (replacing one there) and writes `header`, comment lines that
  // say how to play it; false with a message when it cannot be written.
  bool open(const std::string& path, const std::string& header, std::string& error);
  bool recording() const { return file_ != nullptr; }
  // The engine starts now: the runner's clock reads 0. `clock` gives the
  // window's milliseconds from then on.
  void start(std::function<uint32_t()> clock);

  void key(int virtualKey);
  void ctrl(bool held);
  // The window lost the keyboard: a held Ctrl is let go.
  void focusLost();
  void click(int x, int y);
  void middle(int x, int y);
  void rightClick();
  void move(int x, int y);
  void wheel(int notches);
  void pad(PadButton button, bool pressed);
  void command(int command);
  void slot(bool saving, int n);

  // The window closes: the last snapshot and state, and the file is closed.
  // Once only; false when any line could not be written.
  bool finish();
  bool failed() const { return failed_; }

 private:
  // Writes the step's line, in the words of the runner's own table
  // (shell/replay_lines.h).
  void line(const ReplayStep& step);
  void waitUntilNow();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::function<uint32_t()> clock_;
  uint32_t last_ = 0;
  bool started_ = false;
  bool failed_ = false;
  bool ctrlHeld_ = false;
};

// The header of a replay recorded in the window: the command that plays it,
// with the start the window was given (--start-at, --flag) and its game folder.
std::string recordedReplayHeader(const CommandLine& line);

}  // namespace harlo
