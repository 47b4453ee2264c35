#pragma once
// The language of replay files: one command a line, its first word one of the
// rows of replayWords, its arguments read as that row's form says. The headless
// runner reads replays with it and the window's recorder (harlo --record)
// writes them with replayLine, so that every line recorded is one the runner
// reads. docs/headless-runner.md and the man page describe each word; a test
// holds both to the table.
//
// Blank lines and lines whose first word starts with '#' are skipped; words are
// separated by blanks; a UTF-8 byte-order mark before the first line is not part
// of it. After `command 768` (the window closed) only snapshot and state lines
// may follow.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

// One checked replay line.
struct ReplayStep {
  enum class Kind { key, click, middle, move, wheel, hold, release, pad, command, slot, wait, snapshot, state };
  Kind kind = Kind::key;
  int line = 0;      // 1-based line number in the file
  int64_t a = 0;     // the key, x, the command, the milliseconds, the wheel's notches or the pad button
  int64_t b = 0;     // y, how the pad button moves (padTap, padDown, padUp), or 1 for a slot's save
  std::string name;  // snapshot and state
};

constexpr int padTap = 0;
constexpr int padDown = 1;
constexpr int padUp = 2;

// The longest `wait` of one line: one virtual day.
constexpr int64_t longestReplayWait = 24LL * 60 * 60 * 1000;

// A line's words, the command's first, with which of its a|b words each
// argument is (0 the first; -1 for an argument that stands for a value).
struct ReplayArguments {
  static constexpr size_t most = 2;
  const std::vector<std::string>& words;
  std::array<int, most> picked{-1, -1};
};

// One word of the replay language.
struct ReplayWord {
  std::string_view word;
  ReplayStep::Kind kind;
  // The arguments as the docs write them: a word in capitals stands for a
  // value (NAME, X, N, ...), "a|b" is one of those words, "[...]" may be left
  // out. The count of arguments and the a|b words are checked from it before
  // `read` is called.
  std::string_view arguments;
  // Reads the arguments into the step (its kind already set): "" when they
  // are good, else what is wrong with them.
  std::string (*read)(const ReplayArguments& line, ReplayStep& step);
  // The step's arguments as `read` takes them back.
  std::string (*write)(const ReplayWord& row, const ReplayStep& step);
};

constexpr size_t replayWordCount = 13;
// In the order of ReplayStep::Kind.
extern const std::array<ReplayWord, replayWordCount> replayWords;

// Reads the replay text into steps. false, with "FILE:LINE: message" in `error`,
// at the first line that is not a known command with good arguments.
bool parseReplay(const std::string& text, const std::string& fileName, std::vector<ReplayStep>& steps,
                 std::string& error);
// The same, handing each checked step to `take` as it is read instead of
// keeping it; stops at the first bad line or when `take` answers false.
bool forEachReplayStep(std::string_view text, const std::string& fileName, std::string& error,
                       const std::function<bool(const ReplayStep&)>& take);

// The line of a step whose values are in range (as parseReplay gives them),
// without its line end; parseReplay reads it back as the same step.
std::string replayLine(const ReplayStep& step);

// The virtual-key code of a key name (any case), or -1.
int replayKeyCode(const std::string& name);
// The name a replay gives the virtual key 0 to 255: its word, its letter, f1
// to f12, else vk:N; replayKeyCode reads it back as the same key.
std::string replayKeyName(int virtualKey);

}  // namespace harlo
