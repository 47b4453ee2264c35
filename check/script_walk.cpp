#include "check/script_walk.h"

#include <cstring>
#include <span>
#include <string>

#include "check/suggestions.h"
#include "script/commands.h"
#include "script/flags.h"
#include "script/numbers.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"

namespace harlo {
namespace {

// The picture the text box is drawn into, and its rows, as the presenter draws
// them (scene/presenter_resources.h; the game system fixes them): rows one
// 22-pixel font height apart, and the face fixed-pitch, so a Shift-JIS byte is
// half a font height wide (a double-byte character a whole one).
constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int rowPitch = 22;
constexpr int byteWidth = rowPitch / 2;
constexpr int longestWait = 127;

// A command that names an archive member, and the words it takes that name none.
struct NamingCommand {
  const char* word;
  MemberUse use;
  const char* kind;     // for messages
  const char* idioms[2];  // names the player or the language gives a meaning of their own
};

// back "clear" and "black", charl and charr "clear" and midi "stop" are the
// player's own words; "none" for a face and "stop" for a wave are the language's
// way of saying "no face" and "silence" with a name that is no member.
constexpr NamingCommand namingCommands[] = {
    {"frame", MemberUse::picture, "picture", {nullptr, nullptr}},
    {"charl", MemberUse::picture, "picture", {"clear", nullptr}},
    {"charr", MemberUse::picture, "picture", {"clear", nullptr}},
    {"winkl", MemberUse::picture, "picture", {nullptr, nullptr}},
    {"winkr", MemberUse::picture, "picture", {nullptr, nullptr}},
    {"back", MemberUse::picture, "picture", {"clear", "black"}},
    {"face", MemberUse::face, "face", {"none", nullptr}},
    {"wave", MemberUse::wave, "wave", {"stop", nullptr}},
    {"wavel", MemberUse::wave, "wave", {"stop", nullptr}},
    {"midi", MemberUse::music, "MIDI piece", {"stop", nullptr}},
};

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The walk keeps places as byte offsets and counts a place's line only when a
// finding names it: most lines of a script give none.
void findingAt(CheckReport& report, int32_t at, Severity severity, const char* code, const std::string& message) {
  addScriptDiagnostic(report, scriptLineAt(at), severity, code, message);
}

std::string command(const char* word, const char* argument) {
  return *argument ? inQuotes(std::string("#") + word + " " + argument) : inQuotes(std::string("#") + word);
}

bool knownWord(const char* word) {
  for (const char* known : commandWords)
    if (is(word, known)) return true;
  return false;
}

void checkUnknownWord(CheckReport& report, int32_t at, const char* word, const char* argument) {
  if (!*word) {
    findingAt(report, at, Severity::error, "unknown-command",
                        "'#' with no command word right after it: the player ignores the line (a comment "
                        "starts with ';')");
    return;
  }
  std::vector<std::string> words(std::begin(commandWords), std::end(commandWords));
  words.push_back("label");
  const std::string near = closestName(word, words);
  findingAt(report, at, Severity::error, "unknown-command",
                      "unknown command " + inQuotes(word) + " in " + command(word, argument) +
                          ": the player ignores the line" + (near.empty() ? "" : "; did you mean #" + near + "?"));
}

// What the walk hands the label and archive checks.
struct Names {
  LabelIndex& labels;
  ArchiveSet& archives;
};

void checkName(CheckReport& report, Names& names, int32_t at, const NamingCommand& naming, const char* argument) {
  for (const char* idiom : naming.idioms)
    if (idiom && is(argument, idiom)) return;
  if (!*argument) {
    findingAt(report, at, Severity::error, "bad-argument",
                        std::string("#") + naming.word + " needs the name of a " + naming.kind);
    return;
  }
  checkMemberReference(report, names.archives, {argument, naming.use, naming.word, at});
  if (naming.use == MemberUse::picture && (is(naming.word, "charl") || is(naming.word, "charr")))
    checkMemberReference(report, names.archives, {std::string("w") + argument, MemberUse::blink, naming.word, at});
}

void checkWords(CheckReport& report, int32_t at, const char* word, const char* argument) {
  const char* words[mostArgumentWords];
  const int count = commandArgumentWords(word, words);
  for (int i = 0; i < count; ++i)
    if (is(argument, words[i])) return;
  // fade and mask with no word still stop for a transition that redraws.
  if (!*argument && (is(word, "fade") || is(word, "mask"))) return;
  std::string list;
  for (int i = 0; i < count; ++i) list += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + words[i];
  const size_t length = std::strlen(argument);
  const bool trailingBlank = length > 0 && (argument[length - 1] == ' ' || argument[length - 1] == '\t');
  findingAt(report, at, Severity::error, "bad-argument",
                      std::string("#") + word + " takes " + list + "; " + (*argument ? inQuotes(argument) : "nothing") +
                          " is none of them" + (trailingBlank ? " (it ends with a blank)" : "") +
                          ", so the line changes nothing");
}

// "" when the player takes the expression in this mode (0 change, 1 test),
// else why it does not.
std::string expressionProblem(const char* text, int mode) {
  FlagExpression e;
  switch (readFlagExpression(text, e)) {
    case FlagExpressionForm::noOperator:
      return mode == 0 ? "it has no operator (+, - or = changes a flag)" : "it has no operator (<, = or > tests a flag)";
    case FlagExpressionForm::noIndex: return "it has no flag number before its operator";
    case FlagExpressionForm::badIndex: return "the flag number before its operator is not a whole decimal number";
    case FlagExpressionForm::noValue: return "it has no value after its operator";
    case FlagExpressionForm::badValue: return "the value after its operator is not a whole decimal number";
    case FlagExpressionForm::whole: break;
  }
  if (e.index < 0 || e.index >= flagCount) return "there is no flag " + std::to_string(e.index) + " (0 to 255)";
  if (mode == 0) {
    if (e.op == '<' || e.op == '>') return "< and > test a flag; a change is +, - or =";
    if (e.value < 0) return "a change by a negative amount is refused";
    if (e.op == '=' && e.value > INT8_MAX)
      return "= sets 0 to 127, so = " + std::to_string(e.value) + " leaves the flag as it was";
  } else if (e.op == '+' || e.op == '-') {
    return "+ and - change a flag; a test is <, = or >, so it never holds";
  }
  return "";
}

void checkNumber(CheckReport& report, int32_t at, const char* word, const char* argument) {
  if (hasLeadingNumber(argument)) return;
  findingAt(report, at, Severity::error, "bad-argument",
                      std::string("#") + word + " needs a number, and " + (*argument ? inQuotes(argument) : "nothing") +
                          " is none: the player reads it as 0");
}

void checkWait(CheckReport& report, int32_t at, const char* argument) {
  if (!hasLeadingNumber(argument)) {
    checkNumber(report, at, "wait", argument);
    return;
  }
  const int32_t seconds = readLeadingNumber(argument);
  if (seconds >= 0 && seconds <= longestWait) return;
  const int kept = static_cast<int8_t>(seconds & 0xFF);
  findingAt(report, at, Severity::error, "bad-argument",
                      "#wait " + std::to_string(seconds) + " waits for nothing: the player keeps a wait as a byte (" +
                          std::to_string(seconds) + " reads as " + std::to_string(kept) +
                          "); a wait is 1 to 127 seconds");
}

void checkExpression(CheckReport& report, int32_t at, const char* what, const char* expression, int mode,
                     const char* consequence) {
  const std::string problem = expressionProblem(expression, mode);
  if (problem.empty()) return;
  findingAt(report, at, Severity::error, "bad-argument",
                      std::string(what) + " " + inQuotes(expression) + " " + consequence + ": " + problem);
}

// The text-box commands are carried out by the player's own command reader, so
// the box is exactly what the player makes of the line.
void applyTextBox(int32_t at) {
  const int32_t after = scriptPosition();
  setScriptPosition(at + 1);
  runCommand();
  setScriptPosition(after);
}

void checkCommand(CheckReport& report, Names& names, int32_t at) {
  char word[commandPartSize];
  char argument[commandPartSize];
  readCommandParts(word, argument);
  if (is(word, "label")) return;
  if (!knownWord(word)) {
    checkUnknownWord(report, at, word, argument);
    return;
  }
  for (const NamingCommand& naming : namingCommands)
    if (is(word, naming.word)) {
      checkName(report, names, at, naming, argument);
      return;
    }
  const char* words[mostArgumentWords];
  if (commandArgumentWords(word, words) > 0) {
    checkWords(report, at, word, argument);
  } else if (is(word, "jamp")) {
    checkLabelReference(report, names.labels, {argument, "jamp", at});
  } else if (is(word, "autojamp")) {
    if (!is(argument, "off")) checkLabelReference(report, names.labels, {argument, "autojamp", at});
  } else if (is(word, "flag")) {
    checkExpression(report, at, "#flag", argument, 0, "changes nothing");
  } else if (is(word, "flagjamp")) {
    char condition[commandPartSize];
    char label[commandPartSize];
    if (!splitFlagJump(argument, condition, label)) {
      findingAt(report, at, Severity::error, "bad-argument",
                          "#flagjamp needs a condition, a comma and a label, and " + inQuotes(argument) +
                              " has no comma: it never jumps");
      return;
    }
    checkExpression(report, at, "#flagjamp condition", condition, 1, "never holds");
    checkLabelReference(report, names.labels, {label, "flagjamp", at});
  } else if (is(word, "wait")) {
    checkWait(report, at, argument);
  } else if (std::strncmp(word, "textbox", 7) == 0) {
    checkNumber(report, at, word, argument);
    applyTextBox(at);
  }
}

// The rows of a text block as drawn: where the first row lies outside the
// 640 x 480 picture, if one does. `widths` are the rows' text widths in pixels
// (0 for an empty row, which shows nothing wherever it lies).
void checkRowsFit(CheckReport& report, int32_t at, const char* block, const std::vector<int>& widths) {
  const struct {
    int x, y, width;
  } box = {getTextBox(0), getTextBox(1), getTextBox(2)};
  for (size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] == 0) continue;
    const int top = box.y + rowPitch * static_cast<int>(i);
    const int right = box.x + (widths[i] < box.width ? widths[i] : box.width);
    const char* edge = top + rowPitch > screenHeight ? "below the picture's bottom edge"
                       : right > screenWidth         ? "past the picture's right edge"
                                                     : nullptr;
    if (!edge) continue;
    findingAt(report, at, Severity::warning, "text-box-outside",
                        std::string("row ") + std::to_string(i + 1) + " of this " + block + " lies partly " + edge +
                            " (640 x 480): the text box is at x " + std::to_string(box.x) + ", y " +
                            std::to_string(box.y) + ", width " + std::to_string(box.width) + ", and rows are " +
                            std::to_string(rowPitch) + " pixels apart");
    return;
  }
}

// Where the message reader ends the first row of a line longer than a row: after
// byte 38, or 37 when byte 38 is a lead byte still waiting for its trail.
size_t rowBreak(const std::string& line) {
  bool pending = false;
  for (size_t i = 0; i < messageRowText; ++i) pending = leadBytePendingAfter(pending, static_cast<uint8_t>(line[i]));
  return pending ? messageRowText - 1 : messageRowText;
}

// Source lines of the block's text longer than a row: the reader breaks them.
void checkLongRows(CheckReport& report, int32_t start, int32_t end) {
  const std::span<const uint8_t> text = scriptText();
  std::string row;
  int32_t rowStart = start;
  for (int32_t at = start; at <= end; ++at) {
    const bool lineEnd = at == end || text[static_cast<size_t>(at)] == '\n';
    if (!lineEnd) {
      if (text[static_cast<size_t>(at)] != '\r') row += static_cast<char>(text[static_cast<size_t>(at)]);
      continue;
    }
    if (row.size() > messageRowText) {
      const std::string moved = row.substr(rowBreak(row));
      addScriptDiagnostic(report, scriptLineAt(rowStart), Severity::warning, "long-row",
                          "this row is " + std::to_string(row.size()) +
                              " bytes and a message row holds 38: the player breaks it, and " + inQuotes(moved) +
                              " goes on the next row");
    }
    row.clear();
    rowStart = at + 1;
  }
}

bool blank(uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }

void checkMessageBlock(CheckReport& report, int32_t at) {
  const int32_t start = scriptPosition();
  readMessageBlock();
  const int32_t end = scriptPosition();
  if (scriptAtEnd()) {
    findingAt(report, at, Severity::error, "open-block",
                        "this message block has no '.' to end it: the player shows it up to the end of the file");
    return;
  }
  const std::span<const uint8_t> text = scriptText();
  const bool closed = end > start && text[static_cast<size_t>(end - 1)] == '.';
  // The '.' itself belongs to no row.
  checkLongRows(report, start, closed ? end - 1 : end);
  if (getMessageCount() == maxRows && !closed) {
    size_t next = static_cast<size_t>(end);
    while (next < text.size() && text[next] != '.' && blank(text[next])) ++next;
    if (next < text.size() && text[next] != '.')
      addScriptDiagnostic(report, scriptLineAt(static_cast<int32_t>(next)), Severity::warning, "too-many-rows",
                          "a message block shows at most 30 rows: the text from here to its '.' is not shown "
                          "(the player reads it as script)");
  }
  std::vector<int> widths;
  for (int i = 0; i < getMessageCount(); ++i)
    widths.push_back(byteWidth * static_cast<int>(std::strlen(getMessageLine(i))));
  checkRowsFit(report, at, "message", widths);
}

bool holdsText(const char* bytes, int length) {
  for (int i = 0; i < length; ++i)
    if (!blank(static_cast<uint8_t>(bytes[i]))) return true;
  return false;
}

void checkChoiceBlock(CheckReport& report, Names& names, int32_t at) {
  const std::span<const uint8_t> text = scriptText();
  std::vector<int> widths;
  int choices = 0;
  for (;;) {
    const int32_t lineStart = scriptPosition();
    ChoiceHead head;
    const int ended = readChoiceHead(head);
    if (ended == 2) break;
    if (ended == 3) {
      findingAt(report, at, Severity::error, "open-block",
                          "this choice block has no closing '!' line before the end of the file");
      return;
    }
    if (ended == 0) {
      if (holdsText(head.text, head.textLength) || head.conditionLength > 0) {
        const bool lateBang = std::memchr(head.text, '!', static_cast<size_t>(head.textLength)) != nullptr;
        findingAt(report, lineStart, Severity::warning, "no-target",
                            lateBang ? std::string("this line does not close the choice block: the closing '!' "
                                                   "must be the first byte of its line")
                                     : std::string("this line of the choice block has no ',' and label: the player "
                                                   "offers nothing for it"));
      }
      continue;
    }
    if (++choices == maxRows + 1)
      findingAt(report, lineStart, Severity::warning, "too-many-choices",
                          "a choice block offers at most 30 choices: this one and those after it are not offered, "
                          "and the block's closing '!' opens a new one");
    if (head.textCutAt >= 0) {
      const size_t comma = static_cast<size_t>(scriptPosition() - 1);
      const std::string cut(text.begin() + head.textCutAt, text.begin() + static_cast<ptrdiff_t>(comma));
      findingAt(report, lineStart, Severity::warning, "long-choice",
                          "a choice text holds 39 bytes: the player drops " + inQuotes(cut));
    }
    if (head.conditionLength > 0)
      checkExpression(report, lineStart, "the condition", head.condition, 1,
                      "never holds, so the choice is never offered");
    char target[choiceTargetSize];
    if (!readChoiceTarget(target)) {
      findingAt(report, at, Severity::error, "open-block",
                          "this choice block has no closing '!' line before the end of the file");
      return;
    }
    checkLabelReference(report, names.labels, {target, "choice", lineStart});
    if (choices <= maxRows) widths.push_back(byteWidth * head.textLength);
  }
  checkRowsFit(report, at, "choice block", widths);
}

}  // namespace

void walkScript(CheckReport& report, LabelIndex& labels, ArchiveSet& archives) {
  Names names{labels, archives};
  resetSceneState();
  setScriptPosition(0);
  while (!scriptAtEnd()) {
    const int32_t at = scriptPosition();
    switch (readScriptByte()) {
      case '#': checkCommand(report, names, at); break;
      case '@': checkMessageBlock(report, at); break;
      case '!': checkChoiceBlock(report, names, at); break;
      case ';': skipComment(); break;
      default: break;
    }
  }
}

}  // namespace harlo
