#include "shell/qt/replay_recorder.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/virtual_keys.h"
#include "shell/headless_runner.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

// The longest wait a replay line takes: one virtual day.
constexpr uint32_t longestWait = 24u * 60 * 60 * 1000;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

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

ReplayRecorder::~ReplayRecorder() {
  if (file_) std::fclose(file_);
}

bool ReplayRecorder::open(const std::string& path, const std::string& header, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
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
  last_ = clock_ ? clock_() : 0;
  started_ = true;
}

void ReplayRecorder::waitUntilNow() {
  const uint32_t now = clock_();
  uint32_t waited = now - last_;
  last_ = now;
  for (; waited > longestWait; waited -= longestWait) line("wait " + std::to_string(longestWait));
  if (waited > 0) line("wait " + std::to_string(waited));
}

void ReplayRecorder::line(const std::string& text) {
  if (!file_ || failed_) return;
  if (std::fputs((text + "\n").c_str(), file_) >= 0 && std::fflush(file_) == 0) return;
  failed_ = true;
  std::fprintf(stderr, "harlo: the replay %s cannot be written on (%s): what is played from now on is not in it\n",
               path_.c_str(), std::strerror(errno));
}

void ReplayRecorder::key(int virtualKey) {
  if (virtualKey == vkControl) return ctrl(true);
  if (!started_) return;
  waitUntilNow();
  line("key " + replayKeyName(virtualKey));
}

void ReplayRecorder::ctrl(bool held) {
  if (!started_) return;
  ctrlHeld_ = held;
  waitUntilNow();
  line(held ? "hold ctrl" : "release ctrl");
}

void ReplayRecorder::focusLost() {
  if (ctrlHeld_) ctrl(false);
}

void ReplayRecorder::click(int x, int y) {
  if (!started_) return;
  waitUntilNow();
  line("click " + point(x, y));
}

void ReplayRecorder::middle(int x, int y) {
  if (!started_) return;
  waitUntilNow();
  line("middle " + point(x, y));
}

void ReplayRecorder::rightClick() {
  if (!started_) return;
  waitUntilNow();
  line("pad start");
}

void ReplayRecorder::move(int x, int y) {
  if (!started_) return;
  waitUntilNow();
  line("move " + point(x, y));
}

void ReplayRecorder::wheel(int notches) {
  if (!started_ || notches == 0) return;
  waitUntilNow();
  for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) line(notches > 0 ? "wheel up" : "wheel down");
}

void ReplayRecorder::pad(PadButton button, bool pressed) {
  if (!started_) return;
  waitUntilNow();
  line(std::string("pad ") + padButtonName(button) + (pressed ? " down" : " up"));
}

void ReplayRecorder::slot(bool saving, int n) {
  if (!started_) return;
  waitUntilNow();
  line(std::string("slot ") + (saving ? "save " : "load ") + std::to_string(n));
}

void ReplayRecorder::command(int command) {
  if (!started_) return;
  // The close ends the replay, and the runner closes the window at its end.
  if (command == commandClose) return static_cast<void>(finish());
  waitUntilNow();
  line("command " + std::to_string(command));
}

bool ReplayRecorder::finish() {
  if (!file_) return !failed_;
  if (started_) {
    waitUntilNow();
    line("snapshot end");
    line("state end");
  }
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  started_ = false;
  if (!closed && !failed_) {
    failed_ = true;
    std::fprintf(stderr, "harlo: the replay %s could not be written whole: %s\n", path_.c_str(), std::strerror(errno));
  }
  return !failed_;
}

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
