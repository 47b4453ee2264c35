/*
 * Answers an editor's questions about a script by taking the line at a place, cutting it into a
 * command word and argument, and asking the engine's command table and flag reader what stands
 * there. Places arrive in UTF-16 units and are turned into bytes before a line is cut, then back
 * into units for the spans returned. Labels come from the engine's script source, which is opened
 * over a Shift-JIS copy and closed again within one call. Nothing is kept between calls, so each
 * answer is worked out anew from the text given.
 */
#include "project/script_navigation.h"

#include <algorithm>
#include <cstring>

#include "platform/core/text_decoding.h"
#include "platform/core/text_encoding.h"
#include "script/commands.h"
#include "script/flags.h"
#include "script/script_source.h"

namespace harlo {
namespace {

// The names a member argument completes with, by the archive it names.
const std::vector<std::string>* memberNamesFor(MemberKind kind, const MemberNames& members, CompletionKind& as) {
  // The kind in as is set only when a list is returned; for a member kind of none it keeps the
  // caller's value.
  switch (kind) {
    case MemberKind::frame:
    case MemberKind::back:
    case MemberKind::character: as = CompletionKind::picture; return &members.pictures;
    case MemberKind::face: as = CompletionKind::face; return &members.faces;
    case MemberKind::wave:
    case MemberKind::music: as = CompletionKind::sound; return &members.sounds;
    case MemberKind::none: break;
  }
  return nullptr;
}

// The command table's row for a '#' line's word; nullptr for a word that is
// no command.
const CommandArguments* argumentsOf(std::string_view word) { return commandArguments(std::string(word).c_str()); }

bool blank(char c) { return c == ' ' || c == '\t'; }

// Characters that cannot be encoded are not reported here: an editor asks about unfinished text,
// and the build tells of them itself.
std::string toShiftJis(std::string_view utf8) {
  std::string out;
  std::vector<EncodingProblem> ignored;
  utf8ToShiftJis(utf8, out, ignored);
  return out;
}

// The byte where line `line` starts, or npos past the end.
size_t lineStart(std::string_view text, int32_t line) {
  size_t at = 0;
  for (int32_t i = 0; i < line; ++i) {
    at = text.find('\n', at);
    if (at == std::string_view::npos) return at;
    ++at;
  }
  return at;
}

// The word at byte `at` of `line`: between blanks, commas, parentheses and '#'.
std::pair<size_t, size_t> wordAround(std::string_view line, size_t at) {
  // A place just behind a word still finds it, because the start is searched backwards. Between
  // two delimiters start and end are equal, which callers take as no word.
  const auto delimiter = [](char c) { return blank(c) || c == ',' || c == '(' || c == ')' || c == '#'; };
  size_t start = std::min(at, line.size()), end = start;
  while (start > 0 && !delimiter(line[start - 1])) --start;
  while (end < line.size() && !delimiter(line[end])) ++end;
  return {start, end};
}

// "#word argument" of a line that starts with '#', after any blanks.
struct CommandParts {
  std::string_view word;
  std::string_view argument;
  size_t argumentAt = 0;
};
// Both views point into the given line, so they live no longer than its text. argumentAt is a byte
// offset from the start of that line, leading blanks included: for " #flag 3" the word is "flag"
// and argumentAt is 7.
std::optional<CommandParts> commandOf(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && blank(line[i])) ++i;
  if (i >= line.size() || line[i] != '#') return std::nullopt;
  const size_t wordAt = ++i;
  while (i < line.size() && !blank(line[i])) ++i;
  CommandParts parts{line.substr(wordAt, i - wordAt), {}, i};
  while (i < line.size() && blank(line[i])) ++i;
  parts.argumentAt = i;
  parts.argument = line.substr(i);
  return parts;
}

}  // namespace

std::string_view lineOf(std::string_view text, int32_t line) {
  const size_t start = lineStart(text, line);
  // The view excludes the line end, so byte offsets into it never count a CR or LF.
  if (start == std::string_view::npos || start > text.size()) return {};
  size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  if (end > start && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

// Counts the lead bytes before the given byte. UTF-8 continuation bytes (10xxxxxx) add nothing,
// and a four-byte character counts two, as UTF-16 writes it as a surrogate pair.
int32_t utf16Units(std::string_view line, size_t byte) {
  int32_t units = 0;
  for (size_t i = 0; i < std::min(byte, line.size()); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Steps over whole characters, so the result never splits a character of valid UTF-8. A count that
// falls inside a surrogate pair gives the byte after that character, and one past the end gives
// line.size().
size_t byteAtUnits(std::string_view line, int32_t units) {
  size_t i = 0;
  for (int32_t seen = 0; i < line.size() && seen < units;) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    seen += c >= 0xF0 ? 2 : 1;
    ++i;
    while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

std::vector<ScriptLabel> scriptLabels(std::string_view text) {
  const std::string encoded = toShiftJis(text);
  std::vector<ScriptLabel> labels;
  // The label functions below take no script argument: they read the one opened here, so names and
  // offsets must be collected before closeScript.
  openScriptBytes(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size(), ScriptCoding::plain);
  for (int i = 0; i < labelCount(); ++i) {
    const std::string name = shiftJisBufferToUtf8(labelName(i), 100);
    // A label's offset is the start of the line after its own.
    const int32_t offset = labelOffset(i);
    // One byte back from the offset is the end of the label's own line; the outer minus one turns
    // a line counted from 1 into one counted from 0.
    const int32_t line = scriptLineAt(offset > 0 ? offset - 1 : 0) - 1;
    const std::string_view lineText = lineOf(text, line);
    // Searched from the right because the name may also occur in the command word: in "#label la"
    // a search from the left would find the "la" of "label" at byte 1, not the name at byte 7.
    // When the name is not found, the span covers the whole line.
    const size_t found = name.empty() ? std::string_view::npos : lineText.rfind(name);
    const int32_t from = found == std::string_view::npos ? 0 : utf16Units(lineText, found);
    const int32_t to = found == std::string_view::npos ? utf16Units(lineText, lineText.size())
                                                        : utf16Units(lineText, found + name.size());
    labels.push_back({name, {{line, from}, {line, to}}});
  }
  closeScript();
  return labels;
}

// Compares whole words, so part of a label's name does not match. For a name defined twice, the
// first in file order is returned.
std::optional<ScriptLabel> labelAt(std::string_view text, TextPlace place) {
  const std::string_view line = lineOf(text, place.line);
  const auto [start, end] = wordAround(line, byteAtUnits(line, place.column));
  if (start == end) return std::nullopt;
  const std::string_view word = line.substr(start, end - start);
  for (const ScriptLabel& label : scriptLabels(text))
    if (label.name == word) return label;
  return std::nullopt;
}

std::vector<Completion> completionsAt(std::string_view text, TextPlace place, const MemberNames& members) {
  const std::string_view line = lineOf(text, place.line);
  // Only the text left of the place decides what is offered; what follows it on the line is
  // ignored.
  const std::string_view before = line.substr(0, byteAtUnits(line, place.column));
  std::vector<Completion> out;
  const auto labels = [&] {
    for (const ScriptLabel& label : scriptLabels(text))
      if (std::none_of(out.begin(), out.end(), [&](const Completion& c) { return c.text == label.name; }))
        out.push_back({label.name, CompletionKind::label});
  };
  // The helper above adds a label name once even when the script defines it twice, since a
  // completion list needs no duplicates.
  const std::optional<CommandParts> command = commandOf(before);
  if (!command) {
    if (before.find(',') != std::string_view::npos) labels();  // a choice's target
    return out;
  }
  // True while the command word is still being typed: no argument has begun and no blank follows
  // the word. "#fla" gets the command words, "#flag " goes on to the argument. The list is not
  // narrowed to the letters typed so far.
  if (command->argumentAt == before.size() && command->word.data() + command->word.size() == before.data() + before.size()) {
    for (const char* word : commandWords) out.push_back({word, CompletionKind::commandWord});
    // Labels are indexed by the script source, not run as a command.
    out.push_back({"label", CompletionKind::commandWord});
    return out;
  }
  // What the command takes, from the table that runs it: for flagjamp the
  // first kind before the comma, the second after it.
  const CommandArguments* arguments = argumentsOf(command->word);
  if (!arguments) return out;
  // The second kind applies only once a comma has been typed, and only to commands that take two
  // arguments; elsewhere a comma is part of the first.
  const bool second = arguments->count == 2 && command->argument.find(',') != std::string_view::npos;
  const ArgumentKind kind = arguments->kinds[second ? 1 : 0];
  if (kind == ArgumentKind::words)
    for (int i = 0; i < arguments->wordCount; ++i)
      out.push_back({arguments->words[i].word, CompletionKind::argumentWord});
  if (kind == ArgumentKind::label) labels();
  CompletionKind as = CompletionKind::picture;
  if (const std::vector<std::string>* names =
          kind == ArgumentKind::name ? memberNamesFor(arguments->member, members, as) : nullptr)
    for (const std::string& name : *names) out.push_back({name, as});
  // The command's own words belong to its first argument, and unused places in that array are
  // null.
  if (!second)
    for (const char* own : arguments->ownWords)
      if (own) out.push_back({own, CompletionKind::argumentWord});
  return out;
}

// Finds the bounds of the expression first, checks that the place lies within them, reads the
// flag's number, then goes through the whole text for commands that change the same flag.
std::string flagHoverAt(std::string_view text, TextPlace place) {
  const std::string_view line = lineOf(text, place.line);
  const size_t at = byteAtUnits(line, place.column);
  // The expression the place stands in: #flag's argument, #flagjamp's
  // condition, or a choice's "(condition)".
  size_t from = 0, to = 0;
  if (const std::optional<CommandParts> command = commandOf(line)) {
    const CommandArguments* arguments = argumentsOf(command->word);
    if (!arguments ||
        (arguments->kinds[0] != ArgumentKind::flagChange && arguments->kinds[0] != ArgumentKind::flagTest))
      return "";
    // An offset in the line, not in the argument, so that it can be compared with the byte of the
    // place.
    from = command->argumentAt;
    // A second argument (flagjamp's label) follows the first comma.
    to = arguments->count == 2 ? std::min(line.size(), line.find(',', from)) : line.size();
  } else {
    // Without a comma, npos makes the substr below take the whole line. The last '(' before the
    // comma is used, so earlier parentheses in a choice's text do not matter.
    const size_t comma = line.find(',');
    const size_t open = line.substr(0, comma).rfind('(');
    if (open == std::string_view::npos) return "";
    from = open + 1;
    to = std::min(line.find(')', from), comma);
  }
  // A place right behind the expression still counts as inside it. An unclosed condition on a line
  // without a comma leaves npos here and has no hover.
  if (to == std::string_view::npos || at < from || at > to) return "";
  FlagExpression expression{};
  if (readFlagExpression(std::string(line.substr(from, to - from)).c_str(), expression) != FlagExpressionForm::whole)
    return "";
  const int32_t flag = expression.index;
  // The number comes from the author's text, so it is checked against the flag range before it is
  // described.
  if (flag < 0 || flag >= flagCount) return "";
  std::string hover = "**flag " + std::to_string(flag) + "**" +
                      (flag >= persistentFirst ? " (persistent: kept in sag from run to run)" : " (kept by the saves)");
  std::string sets;
  int setCount = 0;
  // The test is <= so that an empty text or an empty last line is still visited; start then
  // becomes text.size() + 1 and the loop ends. n counts from 0 and is shown plus one.
  for (size_t start = 0, n = 0; start <= text.size(); ++n) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view other = text.substr(start, end - start);
    start = end + 1;
    if (!other.empty() && other.back() == '\r') other.remove_suffix(1);
    const std::optional<CommandParts> command = commandOf(other);
    if (!command) continue;
    const CommandArguments* arguments = argumentsOf(command->word);
    if (!arguments || arguments->kinds[0] != ArgumentKind::flagChange) continue;
    FlagExpression change{};
    // Only a change that reads as a whole expression counts, so a half-typed #flag line is passed
    // over.
    if (readFlagExpression(std::string(command->argument).c_str(), change) != FlagExpressionForm::whole ||
        change.index != flag)
      continue;
    // Counting goes on after the twentieth line while listing stops, which gives the number for
    // the last line: 23 changes show 20 lines and "and 3 more".
    if (++setCount <= 20)
      sets += "\n- line " + std::to_string(n + 1) + ": `#" + std::string(command->word) + " " +
              std::string(command->argument) + "`";
  }
  if (setCount == 0) return hover + "\n\nnothing in the script changes it: it stays 0 unless a save or sag brings it";
  hover += "\n\nchanged at:" + sets;
  if (setCount > 20) hover += "\n- and " + std::to_string(setCount - 20) + " more";
  return hover;
}

}  // namespace harlo
