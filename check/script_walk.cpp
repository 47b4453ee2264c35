/*
 * Reads the open script once from start to end, in file order and without following jumps, and
 * reports what the player would ignore, cut or misread. walkScript takes a byte at a time and
 * hands '#', '@' and '!' to the checks for commands, message blocks and choice blocks, which read
 * on with the player's own readers and leave the position after what they read. Commands that do
 * not jump are also run, so the text box that checkRowsFit measures against is the one set by the
 * lines before. References to labels and archive members go to their own checks, and uses of flags
 * gather in FlagUses until the walk is over.
 */
#include "check/script_walk.h"

#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "check/script_places.h"
#include "check/suggestions.h"
#include "scene/presenter_resources.h"
#include "script/commands.h"
#include "script/flags.h"
#include "script/numbers.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"

namespace harlo {
namespace {

// The text box's rows as the presenter draws them: one font height apart, and
// the face fixed-pitch, so a Shift-JIS byte is half a font height wide (a
// double-byte character a whole one).
constexpr int rowPitch = fontHeight;
constexpr int byteWidth = rowPitch / 2;
// The largest value of a signed byte, which is how the player keeps a wait.
constexpr int longestWait = 127;

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

std::string command(const char* word, const char* argument) {
  return *argument ? inQuotes(std::string("#") + word + " " + argument) : inQuotes(std::string("#") + word);
}

// Which flags the script changes, and where it first tests each: a test of a
// flag that nothing changes always sees 0.
struct FlagUses {
  bool changed[flagCount] = {};
  // Offset of the first test, in file order; -1 until there is one, so it is a place only where
  // tests is above 0.
  int32_t firstTest[flagCount];
  int tests[flagCount] = {};
  FlagUses() {
    for (int32_t& at : firstTest) at = -1;
  }
};

// What the walk hands the label and archive checks, and what it keeps of flags.
struct Names {
  // Both references belong to walkScript's caller; only the flags are this walk's own.
  LabelIndex& labels;
  ArchiveSet& archives;
  FlagUses flags;
};

// One command line as the check looks at it.
struct CommandAt {
  // Both pointers lead into buffers of checkCommand, so a CommandAt must not outlive that call.
  const char* word;
  const char* argument;
  int32_t at;          // its '#'
  int32_t argumentAt;  // its argument's first byte
  const CommandArguments& takes;
};

void checkUnknownWord(CheckReport& report, int32_t at, const char* word, const char* argument) {
  if (!*word) {
    addScriptFinding(report, at, Severity::error, "unknown-command",
                     "'#' with no command word right after it: the player ignores the line (a comment "
                     "starts with ';')");
    return;
  }
  std::vector<std::string> words(std::begin(commandWords), std::end(commandWords));
  // checkCommand deals with label before it looks a word up, so the word is added here to let a
  // misspelt #label be matched to it.
  words.push_back("label");
  const std::string near = closestName(word, words);
  // at is the '#', so at + 1 points to the word itself.
  addScriptFinding(report, at + 1, Severity::error, "unknown-command",
                   "unknown command " + inQuotes(word) + " in " + command(word, argument) +
                       ": the player ignores the line" + (near.empty() ? "" : "; did you mean #" + near + "?"));
}

MemberUse useOf(MemberKind kind) {
  switch (kind) {
    case MemberKind::face: return MemberUse::face;
    case MemberKind::wave: return MemberUse::wave;
    case MemberKind::music: return MemberUse::music;
    default: return MemberUse::picture;
  }
}

const char* nounOf(MemberKind kind) {
  switch (kind) {
    case MemberKind::face: return "face";
    case MemberKind::wave: return "wave";
    case MemberKind::music: return "MIDI piece";
    default: return "picture";
  }
}

bool ownWord(const CommandArguments& takes, const char* argument) {
  // The list may have null slots, which strcmp must not be given.
  for (const char* own : takes.ownWords)
    if (own && is(argument, own)) return true;
  return false;
}

void checkName(CheckReport& report, Names& names, const CommandAt& c) {
  if (!*c.argument) {
    addScriptFinding(report, c.argumentAt, Severity::error, "bad-argument",
                     std::string("#") + c.word + " needs the name of a " + nounOf(c.takes.member));
    return;
  }
  const MemberUse use = useOf(c.takes.member);
  checkMemberReference(report, names.archives, {c.argument, use, c.word, c.argumentAt, c.takes.member});
  // Such a command uses a second member, named like the first with a "w" before it: for "abc" also
  // "wabc". It is looked up as a blink picture, so a finding can tell the two apart.
  if (c.takes.namesBlink)
    checkMemberReference(report, names.archives,
                         {std::string("w") + c.argument, MemberUse::blink, c.word, c.argumentAt, c.takes.member});
}

void checkWords(CheckReport& report, const CommandAt& c) {
  // The comparison is exact: another case or a blank at the end makes a different word.
  for (int i = 0; i < c.takes.wordCount; ++i)
    if (is(c.argument, c.takes.words[i].word)) return;
  if (!*c.argument && c.takes.emptyTaken) return;
  std::string list;
  const int count = c.takes.wordCount;
  // Joins the words as a sentence would: three of them give "a, b or c".
  for (int i = 0; i < count; ++i)
    list += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + c.takes.words[i].word;
  const size_t length = std::strlen(c.argument);
  // A blank at the end is hard to see in the quoted argument, so the message mentions it.
  const bool trailingBlank = length > 0 && (c.argument[length - 1] == ' ' || c.argument[length - 1] == '\t');
  addScriptFinding(report, c.argumentAt, Severity::error, "bad-argument",
                   std::string("#") + c.word + " takes " + list + "; " +
                       (*c.argument ? inQuotes(c.argument) : "nothing") + " is none of them" +
                       (trailingBlank ? " (it ends with a blank)" : "") + ", so the line changes nothing");
}

// "" when the player takes the expression in this mode (0 change, 1 test),
// else why it does not.
std::string expressionProblem(const char* text, FlagMode mode) {
  FlagExpression e;
  switch (readFlagExpression(text, e)) {
    case FlagExpressionForm::noOperator:
      return mode == FlagMode::change ? "it has no operator (+, - or = changes a flag)"
                                      : "it has no operator (<, = or > tests a flag)";
    case FlagExpressionForm::noIndex: return "it has no flag number before its operator";
    case FlagExpressionForm::badIndex: return "the flag number before its operator is not a whole decimal number";
    case FlagExpressionForm::noValue: return "it has no value after its operator";
    case FlagExpressionForm::badValue: return "the value after its operator is not a whole decimal number";
    case FlagExpressionForm::whole: break;
  }
  // checkExpression uses the index on arrays of flagCount entries without another test, so this
  // range check must stay ahead of every return of "".
  if (e.index < 0 || e.index >= flagCount) return "there is no flag " + std::to_string(e.index) + " (0 to 255)";
  if (mode == FlagMode::change) {
    if (e.op == '<' || e.op == '>') return "< and > test a flag; a change is +, - or =";
    if (e.value < 0) return "a change by a negative amount is refused";
    // Only = is held to 127 here; a larger amount after + or - raises no finding.
    if (e.op == '=' && e.value > INT8_MAX)
      return "= sets 0 to 127, so = " + std::to_string(e.value) + " leaves the flag as it was";
  } else if (e.op == '+' || e.op == '-') {
    return "+ and - change a flag; a test is <, = or >, so it never holds";
  }
  return "";
}

// Checks an expression, and notes the flag it changes or tests when the
// player takes it. A message names it by `lead`, `word` and `trail` ("#",
// "flagjamp", " condition").
void checkExpression(CheckReport& report, Names& names, int32_t at, const char* lead, const char* word,
                     const char* trail, const char* expression, FlagMode mode, const char* consequence) {
  const std::string problem = expressionProblem(expression, mode);
  // An expression the player refuses is reported and not counted, so it neither sets nor tests a
  // flag in FlagUses.
  if (!problem.empty()) {
    addScriptFinding(report, at, Severity::error, "bad-argument",
                     std::string(lead) + word + trail + " " + inQuotes(expression) + " " + consequence + ": " +
                         problem);
    return;
  }
  // expressionProblem keeps its parsed form to itself, so the text is read again. No problem means
  // that it is whole and its index in range, so the result needs no test.
  FlagExpression e;
  readFlagExpression(expression, e);
  FlagUses& flags = names.flags;
  if (mode == FlagMode::change) {
    flags.changed[e.index] = true;
  } else if (flags.tests[e.index]++ == 0) {
    // Reached only when the count was still 0; later tests just raise it. The walk goes front to
    // back, so this is the first place in the file.
    flags.firstTest[e.index] = at;
  }
}

// A number, as the player reads it: its digits, then what follows them, which
// the player ignores.
void checkNumber(CheckReport& report, const CommandAt& c) {
  if (!hasLeadingNumber(c.argument)) {
    addScriptFinding(report, c.argumentAt, Severity::error, "bad-argument",
                     std::string("#") + c.word + " needs a number, and " +
                         (*c.argument ? inQuotes(c.argument) : "nothing") + " is none: the player reads it as 0");
    return;
  }
  const int length = leadingNumberLength(c.argument);
  const char* rest = c.argument + length;
  size_t blanks = 0;
  while (rest[blanks] == ' ' || rest[blanks] == '\t') ++blanks;
  // Blanks alone after the number are accepted. "12 5" has text after a blank and is an extra
  // argument, an error; "12x" has it right after the digits and is only a warning.
  if (rest[blanks] != '\0') {
    const std::string read = std::to_string(readLeadingNumber(c.argument));
    // The finding points at the ignored text: for "12 5", 2 digits and 1 blank put it at the
    // argument's byte 3, counted from 0.
    if (blanks > 0)
      addScriptFinding(report, c.argumentAt + length + static_cast<int32_t>(blanks), Severity::error,
                       "extra-argument",
                       std::string("#") + c.word + " takes one number, and " + inQuotes(c.argument) +
                           " gives more: the player reads " + read + " and ignores " + inQuotes(rest + blanks));
    else
      addScriptFinding(report, c.argumentAt + length, Severity::warning, "number-junk",
                       std::string("#") + c.word + " reads " + inQuotes(c.argument) + " as " + read +
                           " and ignores " + inQuotes(rest) + " after the number");
  }
  // Only a wait has a range to check; for any other number the work is done.
  if (c.takes.kinds[0] != ArgumentKind::seconds) return;
  const int32_t seconds = readLeadingNumber(c.argument);
  if (seconds >= 0 && seconds <= longestWait) return;
  // Takes the low byte as signed: 200 is 0xC8, which reads as -56.
  const int kept = static_cast<int8_t>(seconds & 0xFF);
  addScriptFinding(report, c.argumentAt, Severity::error, "bad-argument",
                   std::string("#") + c.word + " " + std::to_string(seconds) +
                       " waits for nothing: the player keeps a wait as a byte (" + std::to_string(seconds) +
                       " reads as " + std::to_string(kept) + "); a wait is 1 to 127 seconds");
}

// An argument of one kind, standing at `at`.
void checkArgument(CheckReport& report, Names& names, const CommandAt& c, ArgumentKind kind, const char* argument,
                   int32_t at) {
  // A command's own words are accepted before its kind is looked at, so they are never taken for a
  // name, a label or a number.
  if (ownWord(c.takes, argument)) return;
  // The label and flag cases use the `argument` and `at` passed in; the name, words and number
  // cases use the line's whole argument from c. A command in two parts can therefore have only
  // label and flag kinds for its parts.
  switch (kind) {
    case ArgumentKind::name: return checkName(report, names, c);
    case ArgumentKind::words: return checkWords(report, c);
    case ArgumentKind::label:
      if (!*argument && !names.labels.first.count(""))
        return addScriptFinding(report, at, Severity::error, "bad-argument",
                                std::string("#") + c.word + " needs the name of a label: without one it " +
                                    (c.takes.jumps ? "never jumps" : "arms a jump to nowhere"));
      return checkLabelReference(report, names.labels, {argument, c.word, at});
    case ArgumentKind::flagChange:
      return checkExpression(report, names, at, "#", c.word, "", argument, FlagMode::change, "changes nothing");
    case ArgumentKind::flagTest:
      return checkExpression(report, names, at, "#", c.word, " condition", argument, FlagMode::test, "never holds");
    case ArgumentKind::number:
    case ArgumentKind::seconds: return checkNumber(report, c);
    case ArgumentKind::text: return;
  }
}

// A condition, a comma and a label (flagjamp).
void checkConditionAndLabel(CheckReport& report, Names& names, const CommandAt& c) {
  char condition[commandPartSize];
  char label[commandPartSize];
  if (!splitFlagJump(c.argument, condition, label)) {
    // Points at the end of the argument, where the comma and the label are missing.
    addScriptFinding(report, c.argumentAt + static_cast<int32_t>(std::strlen(c.argument)), Severity::error,
                     "bad-argument",
                     std::string("#") + c.word + " needs a condition, a comma and a label, and " +
                         inQuotes(c.argument) + " has no comma: it never jumps");
    return;
  }
  // The label begins one byte after the first comma: with the argument "5=1,end" at 100, the comma
  // is at 103 and the label at 104. Shift-JIS trail bytes start at 0x40, so this comma is never
  // half of a character.
  const int32_t labelAt = c.argumentAt + static_cast<int32_t>(std::strchr(c.argument, ',') - c.argument) + 1;
  checkArgument(report, names, c, c.takes.kinds[0], condition, c.argumentAt);
  checkArgument(report, names, c, c.takes.kinds[1], label, labelAt);
}

// The commands that do not jump are carried out by the player's own command
// reader, so that the scene state (the text box above all) is what the player
// makes of the lines read so far, in file order.
void carryOut(int32_t at) {
  // The command line has been read already. The position goes back to just after the '#' so that
  // runCommand reads the line itself, and is then restored, so the walk goes on at the same place
  // whatever the command did.
  const int32_t after = scriptPosition();
  setScriptPosition(at + 1);
  runCommand();
  setScriptPosition(after);
}

void checkCommand(CheckReport& report, Names& names, int32_t at) {
  char word[commandPartSize];
  char argument[commandPartSize];
  readCommandParts(word, argument);
  // A label line has nothing more to check here.
  if (is(word, "label")) return;
  const CommandArguments* takes = commandArguments(word);
  if (!takes) {
    checkUnknownWord(report, at, word, argument);
    return;
  }
  // The argument's place comes from commandArgumentAt because readCommandParts gives only its
  // text.
  const CommandAt line{word, argument, at, commandArgumentAt(at), *takes};
  if (takes->count == 2)
    checkConditionAndLabel(report, names, line);
  else
    checkArgument(report, names, line, takes->kinds[0], argument, line.argumentAt);
  // Runs even after a finding, so that a faulty line has the same effect on the scene state as in
  // the player.
  if (!takes->jumps) carryOut(at);
}

// One row of a text block as drawn: where its text begins in the script and
// its bytes.
struct Row {
  // The text is only a view: the message rows or strings it looks at must live, unchanged, as long
  // as the Row.
  int32_t at;
  std::string_view text;
};

// Where the row's text passes `width` pixels: the first byte that does not fit,
// a double-byte character kept whole.
int32_t cutAt(const Row& row, int width) {
  // A width of 0 or less fits nothing; cast to size_t, a negative one would become huge.
  const size_t fits = width <= 0 ? 0 : static_cast<size_t>(width / byteWidth);
  bool pending = false;
  for (size_t i = 0; i < fits && i < row.text.size(); ++i)
    pending = leadBytePendingAfter(pending, static_cast<uint8_t>(row.text[i]));
  // A lead byte at the edge is taken back, since its character does not fit whole. If five bytes
  // fit and the row has double-byte characters, the fifth is the third one's lead byte, so the cut
  // comes after byte 4.
  return row.at + static_cast<int32_t>(fits) - (pending ? 1 : 0);
}

// The rows of a text block against the text box and the 640 x 480 picture:
// the first row below the box's height, the first wider than the box, and the
// first that lies partly outside the picture, each at that row.
void checkRowsFit(CheckReport& report, const char* block, const std::vector<Row>& rows) {
  // The box as the commands before this block left it, not as the script may set it later.
  const int x = getTextBox(TextBoxField::x), y = getTextBox(TextBoxField::y);
  const int width = getTextBox(TextBoxField::width), height = getTextBox(TextBoxField::height);
  const auto rowName = [block](size_t i) { return "row " + std::to_string(i + 1) + " of this " + block; };
  // Each kind of finding is made once a block, at the first row it applies to: the rows after it
  // would mostly repeat it.
  bool belowBox = false, widerThanBox = false, outside = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int shown = byteWidth * static_cast<int>(rows[i].text.size());
    // An empty row draws nothing and cannot overflow, but it still takes its place in i, so the
    // rows after it keep their height.
    if (shown == 0) continue;
    // Row i ends at (i + 1) row heights, so a box of exactly three row heights holds rows 0 to 2
    // and row 3 is the first below it.
    if (!belowBox && rowPitch * static_cast<int>(i + 1) > height) {
      belowBox = true;
      addScriptFinding(report, rows[i].at, Severity::warning, "text-box-overflow",
                       rowName(i) + " lies below the text box, which is " + std::to_string(height) +
                           " pixels high and holds " + std::to_string(height / rowPitch) + " rows of " +
                           std::to_string(rowPitch) + " pixels: the player draws it over the scene under the box");
    }
    if (!widerThanBox && shown > width) {
      widerThanBox = true;
      addScriptFinding(report, cutAt(rows[i], width), Severity::warning, "text-box-overflow",
                       rowName(i) + " is " + std::to_string(shown) + " pixels wide (" + std::to_string(byteWidth) +
                           " a byte), and the text box " + std::to_string(width) +
                           ": the player shows one line of what fits and cuts the rest from about here");
    }
    const int top = y + rowPitch * static_cast<int>(i);
    // The box cuts a row at its width, so the row ends at the nearer of the two. With x 320 and
    // width 400, a text of 200 pixels ends at 520, and one wider than the box at 720, past the
    // edge at 640.
    const int right = x + (shown < width ? shown : width);
    const char* edge = top + rowPitch > screenHeight ? "below the picture's bottom edge"
                       : right > screenWidth         ? "past the picture's right edge"
                                                     : nullptr;
    if (!outside && edge) {
      outside = true;
      addScriptFinding(report, rows[i].at, Severity::warning, "text-box-outside",
                       rowName(i) + " lies partly " + edge + " (640 x 480): the text box is at x " +
                           std::to_string(x) + ", y " + std::to_string(y) + ", width " + std::to_string(width) +
                           ", height " + std::to_string(height) + ", and rows are " + std::to_string(rowPitch) +
                           " pixels apart");
    }
  }
}

// Where the message reader ends the first row of a line longer than a row: after
// byte 38, or 37 when byte 38 is a lead byte still waiting for its trail.
size_t rowBreak(const std::string& line) {
  // Reads messageRowText bytes without a test of the length, so the line must be at least that
  // long; checkLongRows calls it only for longer ones.
  bool pending = false;
  for (size_t i = 0; i < messageRowText; ++i) pending = leadBytePendingAfter(pending, static_cast<uint8_t>(line[i]));
  return pending ? messageRowText - 1 : messageRowText;
}

// Source lines of the block's text longer than a row: the reader breaks them.
void checkLongRows(CheckReport& report, int32_t start, int32_t end) {
  const std::span<const uint8_t> text = scriptText();
  std::string row;
  int32_t rowStart = start;
  // Runs to end itself, so that a last line without an LF is checked too. At that offset lineEnd
  // is true before text is read.
  for (int32_t at = start; at <= end; ++at) {
    const bool lineEnd = at == end || text[static_cast<size_t>(at)] == '\n';
    if (!lineEnd) {
      // The CR is left out, as the reader drops it; counted, it would make a row of 38 bytes with
      // a CR LF ending look too long.
      if (text[static_cast<size_t>(at)] != '\r') row += static_cast<char>(text[static_cast<size_t>(at)]);
      continue;
    }
    // One finding for each source line, at its first break. The text quoted is all that follows,
    // even when that fills more than one further row.
    if (row.size() > messageRowText) {
      const size_t cut = rowBreak(row);
      const std::string moved = row.substr(cut);
      addScriptFinding(report, rowStart + static_cast<int32_t>(cut), Severity::warning, "long-row",
                       "this row is " + std::to_string(row.size()) +
                           " bytes and a message row holds 38: the player breaks it, and " + inQuotes(moved) +
                           " goes on the next row");
    }
    row.clear();
    rowStart = at + 1;
  }
}

bool blank(uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }

// The message rows the reader made of the block from `start`, each with the
// place of its first byte: the rows are the block's bytes in order, with the
// LFs that end lines and every CR left out. Rows that cannot be found so (which
// the reader never makes) stand at the block's '@'.
std::vector<Row> messageRows(int32_t at, int32_t start) {
  const std::span<const uint8_t> text = scriptText();
  std::vector<Row> rows;
  // Runs on through the block from row to row and never goes back, so rows with the same text are
  // each found at their own place.
  size_t next = static_cast<size_t>(start);
  bool found = true;
  for (int i = 0; i < getMessageCount(); ++i) {
    const std::string_view row = getMessageLine(i);
    while (found && next < text.size() && (text[next] == '\n' || text[next] == '\r')) ++next;
    const size_t begins = next;
    // Only a matching byte advances taken. A CR in the script is stepped over, and any other
    // difference ends the search.
    for (size_t taken = 0; found && taken < row.size(); ++next) {
      if (next >= text.size()) found = false;
      else if (text[next] == static_cast<uint8_t>(row[taken])) ++taken;
      else if (text[next] != '\r') found = false;
    }
    // Once a row was not found, the ones after it stand at the '@' too, since next can no longer
    // be relied on.
    rows.push_back({found ? static_cast<int32_t>(begins) : at, row});
  }
  return rows;
}

void checkMessageBlock(CheckReport& report, int32_t at) {
  const int32_t start = scriptPosition();
  // Fills the message rows that messageRows and checkRowsFit look at, and moves the position past
  // what it read; start must be taken before it.
  readMessageBlock();
  const int32_t end = scriptPosition();
  if (scriptAtEnd()) {
    addScriptFinding(report, at, Severity::error, "open-block",
                     "this message block has no '.' to end it: the player shows it up to the end of the file");
    return;
  }
  const std::span<const uint8_t> text = scriptText();
  // The last byte read tells why the reader stopped: a '.' closed the block, anything else means
  // it stopped for another reason, such as having all its rows.
  const bool closed = end > start && text[static_cast<size_t>(end - 1)] == '.';
  // The '.' itself belongs to no row.
  checkLongRows(report, start, closed ? end - 1 : end);
  if (getMessageCount() == maxRows && !closed) {
    size_t next = static_cast<size_t>(end);
    while (next < text.size() && text[next] != '.' && blank(text[next])) ++next;
    // When only blanks stand before the '.' or the end of the file, no text is lost and nothing is
    // reported.
    if (next < text.size() && text[next] != '.')
      addScriptFinding(report, static_cast<int32_t>(next), Severity::warning, "too-many-rows",
                       "a message block shows at most 30 rows: the text from here to its '.' is not shown "
                       "(the player reads it as script)");
  }
  checkRowsFit(report, "message", messageRows(at, start));
}

// Tells a line with something on it from one of blanks only, which needs no finding inside a
// choice block.
bool holdsText(const char* bytes, int length) {
  for (int i = 0; i < length; ++i)
    if (!blank(static_cast<uint8_t>(bytes[i]))) return true;
  return false;
}

void reportOpenChoiceBlock(CheckReport& report, int32_t at) {
  addScriptFinding(report, at, Severity::error, "open-block",
                   "this choice block has no closing '!' line before the end of the file");
}

void checkChoiceBlock(CheckReport& report, Names& names, int32_t at) {
  const std::span<const uint8_t> text = scriptText();
  // rowsAt and texts grow together, one entry for each choice that is offered; index i means the
  // same choice in both.
  std::vector<int32_t> rowsAt;
  std::vector<std::string> texts;
  int choices = 0;
  for (;;) {
    const int32_t lineStart = scriptPosition();
    ChoiceHead head;
    const ChoiceLine ended = readChoiceHead(head);
    // The closing '!' is the only way to the checks after the loop. A block that the file's end
    // cuts off is reported and left at once.
    if (ended == ChoiceLine::closesBlock) break;
    if (ended == ChoiceLine::blockOver) return reportOpenChoiceBlock(report, at);
    if (ended == ChoiceLine::noChoice) {
      if (holdsText(head.text, head.textLength) || head.conditionLength > 0) {
        // A '!' further along the line was probably meant to close the block, so it gets its own
        // wording. Shift-JIS trail bytes start at 0x40, so it cannot be half of a character.
        const bool lateBang = std::memchr(head.text, '!', static_cast<size_t>(head.textLength)) != nullptr;
        addScriptFinding(report, lineStart, Severity::warning, "no-target",
                         lateBang ? std::string("this line does not close the choice block: the closing '!' "
                                                "must be the first byte of its line")
                                  : std::string("this line of the choice block has no ',' and label: the player "
                                                "offers nothing for it"));
      }
      continue;
    }
    // Tests for equality, so that the finding comes once, at the first choice too many, while the
    // count goes on.
    if (++choices == maxRows + 1)
      addScriptFinding(report, lineStart, Severity::warning, "too-many-choices",
                       "a choice block offers at most 30 choices: this one and those after it are not offered, "
                       "and the block's closing '!' opens a new one");
    // The head has been read up to and including its ',', so the target begins here and the comma
    // is the byte before.
    const int32_t targetAt = scriptPosition();
    if (head.textCutAt >= 0) {
      const size_t comma = static_cast<size_t>(targetAt - 1);
      // What was dropped is taken from the script, from the cut up to the comma, because head.text
      // no longer has it.
      const std::string cut(text.begin() + head.textCutAt, text.begin() + static_cast<ptrdiff_t>(comma));
      addScriptFinding(report, head.textCutAt, Severity::warning, "long-choice",
                       "a choice text holds 39 bytes: the player drops " + inQuotes(cut));
    }
    if (head.conditionLength > 0) {
      // The head gives the condition's text but not its place, so its '(' is looked for in the
      // line before the target; without one the finding stands at the line's start.
      const void* open = std::memchr(text.data() + lineStart, '(', static_cast<size_t>(targetAt - lineStart));
      const int32_t conditionAt =
          open ? static_cast<int32_t>(static_cast<const uint8_t*>(open) - text.data()) + 1 : lineStart;
      checkExpression(report, names, conditionAt, "the condition", "", "", head.condition, FlagMode::test,
                      "never holds, so the choice is never offered");
    }
    char target[choiceTargetSize];
    if (!readChoiceTarget(target)) return reportOpenChoiceBlock(report, at);
    // Choices past the thirtieth have their condition and label checked as well; only the rows to
    // be drawn leave them out.
    checkLabelReference(report, names.labels, {target, "choice", targetAt});
    if (choices <= maxRows) {
      rowsAt.push_back(lineStart);
      // Copied, because head is a new object on each turn of the loop.
      texts.emplace_back(head.text, static_cast<size_t>(head.textLength));
    }
  }
  if (choices == 0)
    addScriptFinding(report, at, Severity::warning, "empty-choice",
                     "this choice block offers no choice: the player stops here with nothing to choose, and the "
                     "next Space, Enter or click reads on after the block");
  std::vector<Row> rows;
  // The views are made only now that texts is complete: a string added later could move the others
  // and leave their views pointing at freed memory.
  for (size_t i = 0; i < texts.size(); ++i) rows.push_back({rowsAt[i], texts[i]});
  checkRowsFit(report, "choice block", rows);
}

// A flag the script tests and never changes is 0 at every test.
void reportFlagsNeverChanged(CheckReport& report, const FlagUses& flags) {
  // Needs the finished walk, since a change counts wherever it stands in the file, even after the
  // test.
  for (int i = 0; i < flagCount; ++i) {
    if (flags.tests[i] == 0 || flags.changed[i]) continue;
    // The first test is the one the finding points at, so three tests give "and in 2 more places".
    const int others = flags.tests[i] - 1;
    addScriptFinding(report, flags.firstTest[i], Severity::warning, "flag-never-set",
                     "flag " + std::to_string(i) + " is tested here" +
                         (others > 0 ? " and in " + std::to_string(others) + " more place" + (others > 1 ? "s" : "")
                                     : std::string()) +
                         ", and no #flag in the script changes it: it is 0 at every test");
  }
}

}  // namespace

void walkScript(CheckReport& report, LabelIndex& labels, ArchiveSet& archives) {
  Names names{labels, archives, {}};
  // The scene state is shared by the whole program; without the reset, a text box left from
  // earlier would be measured against.
  resetSceneState();
  setScriptPosition(0);
  while (!scriptAtEnd()) {
    // Taken before the byte is read, so that the handlers get the offset of the '#', '@' or '!'
    // itself.
    const int32_t at = scriptPosition();
    switch (readScriptByte()) {
      case '#': checkCommand(report, names, at); break;
      case '@': checkMessageBlock(report, at); break;
      case '!': checkChoiceBlock(report, names, at); break;
      // The rest of a comment is skipped so that a '#', '@' or '!' inside it starts nothing.
      case ';': skipComment(); break;
      // Any other byte outside a block, such as a line's end, is passed over without a finding.
      default: break;
    }
  }
  reportFlagsNeverChanged(report, names.flags);
}

}  // namespace harlo
