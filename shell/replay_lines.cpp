#include "shell/replay_lines.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/core/pad_buttons.h"
#include "platform/core/virtual_keys.h"
#include "shell/reader/player_slots.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

using Kind = ReplayStep::Kind;

// ---- Words and values ----

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// A decimal number in [low, high]; no sign, no other characters.
bool number(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  if (text.empty() || text.size() > 12) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  value = v;
  return true;
}

bool carriedCommand(int64_t n) {
  auto slotOf = [n](int base) { return n >= base + firstSaveSlot && n <= base + lastSaveSlot; };
  return slotOf(commandSaveBase) || slotOf(commandLoadBase) || n == commandTitle || n == commandSequencer ||
         n == commandLibrary || n == commandClose || n == commandCredit || n == commandHomePage ||
         n == commandFullScreen;
}

// Snapshot and state names become file names in the output folder.
bool outputName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; });
}

// A word of the replay as a message quotes it: cut, so that a damaged file's
// endless line does not become an endless message.
std::string quoted(const std::string& word) {
  constexpr size_t longest = 40;
  return "\"" + (word.size() > longest ? word.substr(0, longest) + "..." : word) + "\"";
}

// ---- The forms of the arguments ----

// A row's arguments split up: each without its brackets.
struct ArgumentForm {
  std::array<std::string_view, ReplayArguments::most> arguments{};
  size_t count = 0;   // all of them
  size_t fewest = 0;  // those not in brackets, which come first
};

constexpr ArgumentForm formOf(std::string_view text) {
  ArgumentForm form;
  for (size_t at = 0; at < text.size() && form.count < form.arguments.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string_view argument = text.substr(at, end - at);
    if (argument.front() == '[') {
      argument = argument.substr(1, argument.size() - 2);
    } else {
      ++form.fewest;
    }
    form.arguments[form.count++] = argument;
    at = end + 1;
  }
  return form;
}

// An argument in lower case is one of its words ("up|down"); one in capitals
// stands for a value.
constexpr bool fixedWords(std::string_view argument) {
  return !argument.empty() && argument.front() >= 'a' && argument.front() <= 'z';
}

// The word `index` of "a|b|c".
constexpr std::string_view wordAt(std::string_view argument, int index) {
  for (; index > 0; --index) {
    const size_t bar = argument.find('|');
    if (bar == std::string_view::npos) return {};
    argument.remove_prefix(bar + 1);
  }
  return argument.substr(0, argument.find('|'));
}

// Which of the words of "a|b|c" `word` is, or -1.
int indexOf(std::string_view argument, std::string_view word) {
  for (int index = 0;; ++index) {
    const std::string_view candidate = wordAt(argument, index);
    if (candidate.empty()) return -1;
    if (candidate == word) return index;
  }
}

// "a|b|c" as a message says it: "a, b or c".
std::string listed(std::string_view argument) {
  std::string out;
  for (int index = 0; !wordAt(argument, index).empty(); ++index) {
    if (index > 0) out += wordAt(argument, index + 1).empty() ? " or " : ", ";
    out += wordAt(argument, index);
  }
  return out;
}

std::string takes(const ReplayWord& row, const ArgumentForm& form) {
  const std::string count = form.fewest == form.count
                                ? std::to_string(form.count)
                                : std::to_string(form.fewest) + " or " + std::to_string(form.count);
  return std::string(row.word) + " takes " + count + (form.count == 1 ? " argument" : " arguments") + " (" +
         std::string(row.word) + " " + std::string(row.arguments) + ")";
}

// Checks the count of the arguments and each fixed word, noting which it is.
std::string checkForm(const ReplayWord& row, ReplayArguments& line) {
  const ArgumentForm form = formOf(row.arguments);
  const size_t given = line.words.size() - 1;
  if (given < form.fewest || given > form.count) return takes(row, form);
  for (size_t i = 0; i < given; ++i) {
    const std::string_view argument = form.arguments[i];
    if (!fixedWords(argument)) continue;
    line.picked[i] = indexOf(argument, line.words[i + 1]);
    if (line.picked[i] >= 0) continue;
    std::string before(row.word);
    for (size_t j = 0; j < i; ++j) before += " " + std::string(form.arguments[j]);
    return before + " takes " + listed(argument) + ", not " + quoted(line.words[i + 1]);
  }
  return {};
}

// The word `index` of the row's argument at `position`.
std::string fixedWord(const ReplayWord& row, size_t position, int index) {
  return std::string(wordAt(formOf(row.arguments).arguments[position], index));
}

// ---- Each word's arguments, read and written ----

std::string readKey(const ReplayArguments& line, ReplayStep& step) {
  const int code = replayKeyCode(line.words[1]);
  if (code < 0) return "unknown key name " + quoted(line.words[1]);
  step.a = code;
  return {};
}

std::string writeKey(const ReplayWord&, const ReplayStep& step) { return replayKeyName(static_cast<int>(step.a)); }

std::string readPoint(const ReplayArguments& line, ReplayStep& step) {
  const std::string& x = line.words[1];
  const std::string& y = line.words[2];
  if (!number(x, 0, 65535, step.a) || !number(y, 0, 65535, step.b))
    return "bad coordinates " + quoted(x + " " + y) + " (0 to 65535)";
  return {};
}

std::string writePoint(const ReplayWord&, const ReplayStep& step) {
  return std::to_string(step.a) + " " + std::to_string(step.b);
}

std::string writeNumber(const ReplayWord&, const ReplayStep& step) { return std::to_string(step.a); }

std::string readCommand(const ReplayArguments& line, ReplayStep& step) {
  if (!number(line.words[1], 0, 65535, step.a) || !carriedCommand(step.a))
    return "unknown window command " + quoted(line.words[1]);
  return {};
}

std::string readWait(const ReplayArguments& line, ReplayStep& step) {
  if (!number(line.words[1], 0, longestReplayWait, step.a))
    return "bad wait " + quoted(line.words[1]) + " (0 to " + std::to_string(longestReplayWait) + " ms)";
  return {};
}

// up|down: one notch away from the user, or towards.
std::string readWheel(const ReplayArguments& line, ReplayStep& step) {
  step.a = line.picked[0] == 0 ? 1 : -1;
  return {};
}

std::string writeWheel(const ReplayWord& row, const ReplayStep& step) { return fixedWord(row, 0, step.a > 0 ? 0 : 1); }

// The fixed words are all there is to it (hold ctrl).
std::string readNothing(const ReplayArguments&, ReplayStep&) { return {}; }

std::string writeFirstWord(const ReplayWord& row, const ReplayStep&) { return fixedWord(row, 0, 0); }

// BUTTON [down|up]: tapped, or only pressed or let go.
std::string readPad(const ReplayArguments& line, ReplayStep& step) {
  PadButton button;
  if (!padButtonFromName(line.words[1], button)) return "unknown pad button " + quoted(line.words[1]);
  step.a = static_cast<int>(button);
  step.b = line.words.size() == 2 ? padTap : line.picked[1] == 0 ? padDown : padUp;
  return {};
}

std::string writePad(const ReplayWord& row, const ReplayStep& step) {
  const std::string button = padButtonName(static_cast<PadButton>(step.a));
  return step.b == padTap ? button : button + " " + fixedWord(row, 1, step.b == padDown ? 0 : 1);
}

// save|load N
std::string readSlot(const ReplayArguments& line, ReplayStep& step) {
  if (!number(line.words[2], 1, playerSlotCount, step.a))
    return "bad slot " + quoted(line.words[2]) + " (1 to " + std::to_string(playerSlotCount) + ")";
  step.b = line.picked[0] == 0 ? 1 : 0;
  return {};
}

std::string writeSlot(const ReplayWord& row, const ReplayStep& step) {
  return fixedWord(row, 0, step.b == 1 ? 0 : 1) + " " + std::to_string(step.a);
}

std::string readOutputName(const ReplayArguments& line, ReplayStep& step) {
  if (!outputName(line.words[1])) return "bad name " + quoted(line.words[1]) + " (letters, digits, '-', '_' and '.')";
  step.name = line.words[1];
  return {};
}

std::string writeOutputName(const ReplayWord&, const ReplayStep& step) { return step.name; }

// ---- Key names ----

// The key names, each row a run of keys named alike. A key is written with the
// name of the first row that holds it, and every row's names are read.
struct KeyNames {
  enum class Spelling { word, letter, number };
  Spelling spelling;
  std::string_view text;  // the word, or what comes before the number
  int first;              // the first key of the run
  int count = 1;
  int firstNumber = 0;  // the number the first key is written with
};

constexpr KeyNames keyNames[] = {
    {KeyNames::Spelling::word, "space", vkSpace},
    {KeyNames::Spelling::word, "enter", vkReturn},
    {KeyNames::Spelling::word, "up", vkUp},
    {KeyNames::Spelling::word, "down", vkDown},
    {KeyNames::Spelling::word, "left", vkLeft},
    {KeyNames::Spelling::word, "right", vkRight},
    {KeyNames::Spelling::word, "escape", vkEscape},
    {KeyNames::Spelling::word, "pageup", vkPageUp},
    {KeyNames::Spelling::word, "pagedown", vkPageDown},
    {KeyNames::Spelling::word, "backspace", vkBack},
    {KeyNames::Spelling::letter, "", vkA, 26},       // a to z
    {KeyNames::Spelling::number, "f", vkF1, 12, 1},  // f1 to f12
    {KeyNames::Spelling::number, "vk:", 0, 256, 0},  // vk:0 to vk:255, any key by its code
};

// The key `name` (in lower case) names in `row`, or -1.
int keyIn(const KeyNames& row, std::string_view name) {
  switch (row.spelling) {
    case KeyNames::Spelling::word: return name == row.text ? row.first : -1;
    case KeyNames::Spelling::letter:
      return name.size() == 1 && name[0] >= 'a' && name[0] < 'a' + row.count ? row.first + (name[0] - 'a') : -1;
    case KeyNames::Spelling::number: {
      int64_t n = 0;
      if (!name.starts_with(row.text) ||
          !number(name.substr(row.text.size()), row.firstNumber, row.firstNumber + row.count - 1, n))
        return -1;
      return row.first + static_cast<int>(n - row.firstNumber);
    }
  }
  return -1;
}

std::string nameIn(const KeyNames& row, int key) {
  switch (row.spelling) {
    case KeyNames::Spelling::word: return std::string(row.text);
    case KeyNames::Spelling::letter: return std::string(1, static_cast<char>('a' + key - row.first));
    case KeyNames::Spelling::number: return std::string(row.text) + std::to_string(key - row.first + row.firstNumber);
  }
  return {};
}

// ---- Lines ----

// One line into a step; "" when it is good, else what is wrong with it.
std::string parseLine(const std::vector<std::string>& words, ReplayStep& step) {
  const auto row =
      std::find_if(replayWords.begin(), replayWords.end(), [&](const ReplayWord& r) { return r.word == words[0]; });
  if (row == replayWords.end()) return "unknown command " + quoted(words[0]);
  ReplayArguments line{words};
  if (std::string problem = checkForm(*row, line); !problem.empty()) return problem;
  step.kind = row->kind;
  return row->read(line, step);
}

}  // namespace

// What each word does is the runner's (shell/headless_runner.h): these rows say
// how its line is read and written.
constexpr std::array<ReplayWord, replayWordCount> replayWords = {{
    // A key press, through the reading layer as in the window (l, h, a, s, m,
    // v, pageup, backspace, f2, f3, f5, f9 and vk:17 are its keys, and c while
    // ctrl is held: shell/reader/reading_layer.h); the others go to the game.
    {"key", Kind::key, "NAME", readKey, writeKey},
    // A left-button press at client (X, Y).
    {"click", Kind::click, "X Y", readPoint, writePoint},
    // A middle-button press.
    {"middle", Kind::middle, "X Y", readPoint, writePoint},
    // A pointer move.
    {"move", Kind::move, "X Y", readPoint, writePoint},
    // One notch of the wheel.
    {"wheel", Kind::wheel, "up|down", readWheel, writeWheel},
    {"hold", Kind::hold, "ctrl", readNothing, writeFirstWord},
    {"release", Kind::release, "ctrl", readNothing, writeFirstWord},
    // A controller's button (platform/core/pad_buttons.h names them), pressed
    // and let go, or only one of the two.
    {"pad", Kind::pad, "BUTTON [down|up]", readPad, writePad},
    // A window command (1025-1029, 1281-1285, 2304, 1792, 2048, 768; 256, 512
    // and 1536 are only noted in the state).
    {"command", Kind::command, "N", readCommand, writeNumber},
    // The window's save screen taking slot N (1 to 5, 6 the quick slot): a
    // save, or a load shown at once (shell/reader/reading_layer.h, readerSaveSlot).
    {"slot", Kind::slot, "save|load N", readSlot, writeSlot},
    // The virtual clock runs MS milliseconds.
    {"wait", Kind::wait, "MS", readWait, writeNumber},
    // OUT/NAME.png, what the window would show now.
    {"snapshot", Kind::snapshot, "NAME", readOutputName, writeOutputName},
    // OUT/NAME.json, the state.
    {"state", Kind::state, "NAME", readOutputName, writeOutputName},
}};

namespace {

// Each row stands at its kind, and its form fits in ReplayArguments.
constexpr bool wordsInOrder() {
  for (size_t i = 0; i < replayWords.size(); ++i) {
    const std::string_view arguments = replayWords[i].arguments;
    if (static_cast<size_t>(replayWords[i].kind) != i || arguments.empty()) return false;
    if (static_cast<size_t>(std::count(arguments.begin(), arguments.end(), ' ')) >= ReplayArguments::most) return false;
  }
  return true;
}
static_assert(wordsInOrder());

}  // namespace

int replayKeyCode(const std::string& name) {
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const KeyNames& row : keyNames)
    if (const int key = keyIn(row, n); key >= 0) return key;
  return -1;
}

std::string replayKeyName(int virtualKey) {
  for (const KeyNames& row : keyNames)
    if (virtualKey >= row.first && virtualKey < row.first + row.count) return nameIn(row, virtualKey);
  // Any other number is written as the key the low byte names (the vk:N row).
  return nameIn(keyNames[std::size(keyNames) - 1], virtualKey & 0xFF);
}

std::string replayLine(const ReplayStep& step) {
  const ReplayWord& row = replayWords[static_cast<size_t>(step.kind)];
  return std::string(row.word) + " " + row.write(row, step);
}

bool forEachReplayStep(std::string_view text, const std::string& fileName, std::string& error,
                       const std::function<bool(const ReplayStep&)>& take) {
  // A byte-order mark, as some editors write one, is not part of the first line.
  // Lines are taken in place, as getline would split them (no copy of the text).
  const bool bom = text.substr(0, 3) == "\xEF\xBB\xBF";
  int lineNumber = 0;
  bool closed = false;
  for (size_t start = bom ? 3 : 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    const std::vector<std::string> w = wordsOf(line);
    if (w.empty() || w[0][0] == '#') continue;
    ReplayStep step;
    step.line = lineNumber;
    std::string problem = parseLine(w, step);
    const bool output = step.kind == Kind::snapshot || step.kind == Kind::state;
    if (problem.empty() && closed && !output) problem = "the window is closed: only snapshot and state may follow";
    if (step.kind == Kind::command && step.a == commandClose) closed = true;
    if (!problem.empty()) {
      error = fileName + ":" + std::to_string(lineNumber) + ": " + problem;
      return false;
    }
    if (!take(step)) return false;
  }
  return true;
}

bool parseReplay(const std::string& text, const std::string& fileName, std::vector<ReplayStep>& steps,
                 std::string& error) {
  steps.clear();
  return forEachReplayStep(text, fileName, error, [&steps](const ReplayStep& step) {
    steps.push_back(step);
    return true;
  });
}

}  // namespace harlo
