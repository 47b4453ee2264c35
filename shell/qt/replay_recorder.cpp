/*
 * Turns the window's inputs into replay lines, each after the wait since the line before. open
 * makes the file, and start sets the clock and lets inputs through; before that the input methods
 * write nothing. All lines go through line(), which stops writing for good at the first failure.
 * finish adds the closing snapshot and state and closes the file.
 */
#include "shell/qt/replay_recorder.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/virtual_keys.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

using Kind = ReplayStep::Kind;

// The step a line is written from.
ReplayStep stepOf(Kind kind, int64_t a = 0, int64_t b = 0, const char* name = "") {
  ReplayStep step;
  step.kind = kind;
  step.a = a;
  step.b = b;
  step.name = name;
  return step;
}

// A word as a shell takes it: in single quotes unless it needs none.
std::string shellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789-_./=+:,@") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// Closes a file that finish has not closed, without the end lines; finish leaves file_ null.
ReplayRecorder::~ReplayRecorder() {
  if (file_) std::fclose(file_);
}

bool ReplayRecorder::open(const std::string& path, const std::string& header, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  // Flushing the header here makes a file that cannot be written fail now, not at the first input.
  if (!file_ || std::fputs(header.c_str(), file_) < 0 || std::fflush(file_) != 0) {
    error = "cannot write the replay " + path + ": " + std::strerror(errno);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  path_ = path;
  return true;
}

void ReplayRecorder::start(std::function<uint32_t()> clock) {
  clock_ = std::move(clock);
  // Time that passed before the start is not part of the first wait.
  last_ = clock_ ? clock_() : 0;
  started_ = true;
}

void ReplayRecorder::waitUntilNow() {
  const uint32_t now = clock_();
  // The unsigned difference is right across the wrap: from 4294967290 to 10 is 16 ms.
  int64_t waited = now - last_;  // across a wrap of the clock too
  last_ = now;
  // A longer wait is split over several lines: if the longest were 1000, 2500 would give 1000,
  // 1000 and 500. Inputs in the same millisecond get no wait line.
  for (; waited > longestReplayWait; waited -= longestReplayWait) line(stepOf(Kind::wait, longestReplayWait));
  if (waited > 0) line(stepOf(Kind::wait, waited));
}

void ReplayRecorder::line(const ReplayStep& step) {
  // After one failed line the rest are dropped, so the file never has a gap in its middle.
  if (!file_ || failed_) return;
  if (std::fputs((replayLine(step) + "\n").c_str(), file_) >= 0 && std::fflush(file_) == 0) return;
  failed_ = true;
  std::fprintf(stderr, "harlo: the replay %s cannot be written on (%s): what is played from now on is not in it\n",
               path_.c_str(), std::strerror(errno));
}

void ReplayRecorder::key(int virtualKey) {
  if (virtualKey == vkControl) return ctrl(true);
  if (!started_) return;
  waitUntilNow();
  line(stepOf(Kind::key, virtualKey));
}

void ReplayRecorder::ctrl(bool held) {
  if (!started_) return;
  // Remembered so that focusLost can write the release when the window does not see the key come
  // up.
  ctrlHeld_ = held;
  waitUntilNow();
  line(stepOf(held ? Kind::hold : Kind::release));
}

void ReplayRecorder::focusLost() {
  if (ctrlHeld_) ctrl(false);
}

void ReplayRecorder::click(int x, int y) {
  if (!started_) return;
  waitUntilNow();
  line(stepOf(Kind::click, x, y));
}

void ReplayRecorder::middle(int x, int y) {
  if (!started_) return;
  waitUntilNow();
  line(stepOf(Kind::middle, x, y));
}

void ReplayRecorder::rightClick() {
  if (!started_) return;
  waitUntilNow();
  line(stepOf(Kind::pad, static_cast<int>(PadButton::start), padTap));
}

void ReplayRecorder::move(int x, int y) {
  if (!started_) return;
  waitUntilNow();
  line(stepOf(Kind::move, x, y));
}

void ReplayRecorder::wheel(int notches) {
  // No notches, no wait line: last_ stays, and the time counts towards the next input. Several
  // notches share one wait, so -3 gives one wait and three lines of -1.
  if (!started_ || notches == 0) return;
  waitUntilNow();
  for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) line(stepOf(Kind::wheel, notches > 0 ? 1 : -1));
}

void ReplayRecorder::pad(PadButton button, bool pressed) {
  if (!started_) return;
  waitUntilNow();
  line(stepOf(Kind::pad, static_cast<int>(button), pressed ? padDown : padUp));
}

void ReplayRecorder::slot(bool saving, int n) {
  if (!started_) return;
  waitUntilNow();
  line(stepOf(Kind::slot, n, saving ? 1 : 0));
}

void ReplayRecorder::command(int command) {
  if (!started_) return;
  // The close ends the replay, and the runner closes the window at its end.
  if (command == commandClose) return static_cast<void>(finish());
  waitUntilNow();
  line(stepOf(Kind::command, command));
}

bool ReplayRecorder::finish() {
  if (!file_) return !failed_;
  if (started_) {
    waitUntilNow();
    line(stepOf(Kind::snapshot, 0, 0, "end"));
    line(stepOf(Kind::state, 0, 0, "end"));
  }
  // fclose can still fail to write, so its result counts as well. A failure already told by line()
  // is not told again.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  started_ = false;
  if (!closed && !failed_) {
    failed_ = true;
    std::fprintf(stderr, "harlo: the replay %s could not be written whole: %s\n", path_.c_str(), std::strerror(errno));
  }
  return !failed_;
}

// Control characters become '?', since a newline in a folder name would end the comment and leave
// the rest as a line of the replay. The test is on unsigned bytes: as signed chars, the bytes of
// UTF-8 names would be negative and be replaced too.
std::string recordedReplayHeader(const CommandLine& line) {
  std::string start;
  if (line.startAtGiven) start += " --start-at " + shellWord(line.startAt);
  for (const StartFlag& flag : line.flags)
    start += " --flag " + std::to_string(flag.index) + "=" + std::to_string(flag.value);
  std::string command = "harlo --headless" + start + " --replay THIS_FILE --out DIR " + shellWord(line.gameDir);
  // One comment line, whatever the names hold.
  for (char& c : command)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return "# A play-through recorded in the window by harlo --record. Play it again with\n#   " + command + "\n";
}

}  // namespace harlo
