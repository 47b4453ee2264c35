/*
 * Collects the findings of a check in a CheckReport and renders them as text, JSON or SARIF.
 * addScriptFinding passes through addScriptDiagnostic to addDiagnostic, which counts a finding by
 * severity and by code before it decides whether to keep it. finishReport must run once, after the
 * findings that are to be sorted, because it appends its own notes behind them. The renderers take
 * their totals from the counters, so these can exceed the number of findings listed.
 * showSourceLines has to run before the source form is rendered, or that text has no source lines
 * and carets.
 */
#include "check/diagnostics.h"

#include <unistr.h>
#include <uniwidth.h>

#include <algorithm>
#include <cstdio>

#include "check/script_places.h"
#include "platform/core/text_decoding.h"
#include "script/script_source.h"

namespace harlo {
namespace {

// The text, JSON and SARIF outputs share these words, and SARIF accepts all three as a result's
// level, so changing one changes more than the printed form.
const char* severityWord(Severity severity) {
  switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::note: return "note";
  }
  return "note";
}

std::string counted(int n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

constexpr int tabStop = 8;

// The characters of a UTF-8 text one by one; a byte that begins none counts as one.
template <typename Visit>
void eachCharacter(const std::string& utf8, Visit visit) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  for (size_t at = 0; at < utf8.size();) {
    ucs4_t character;
    // The loop condition leaves at least one byte here, as u8_mbtouc requires, and the third
    // argument keeps it from reading past a character cut off by the end of the text.
    const int length = u8_mbtouc(&character, bytes + at, utf8.size() - at);
    visit(character, at, static_cast<size_t>(length));
    at += static_cast<size_t>(length);
  }
}

// A source's line as a terminal shows it, and the column of the caret under
// its character `column` (1 for the first): tabs become blanks to the next
// stop, and what a terminal would act on or cannot show (control characters,
// bytes that are no UTF-8, which u8_mbtouc reads as U+FFFD) one U+FFFD each.
struct ShownLine {
  std::string text;
  int caret = 0;
};
ShownLine shownLine(const std::string& utf8, int32_t column) {
  ShownLine shown;
  int width = 0;
  int32_t seen = 0;
  eachCharacter(utf8, [&](ucs4_t character, size_t at, size_t length) {
    // Characters count from 1, so a `column` of 0 never matches. The width is taken before the
    // character is added, which puts the caret under its first cell.
    if (++seen == column) shown.caret = width;
    if (character == '\t') {
      // From width 5 a tab gives 8 - 5 = 3 blanks; from width 8 it gives 8 - 0 = 8, so a tab never
      // vanishes.
      const int blanks = tabStop - width % tabStop;
      shown.text.append(static_cast<size_t>(blanks), ' ');
      width += blanks;
      return;
    }
    if (character < 0x20 || (character >= 0x7F && character < 0xA0) || character == 0xFFFD) {
      shown.text += "\xEF\xBF\xBD";
      width += 1;
      return;
    }
    shown.text.append(utf8, at, length);
    // A kanji takes two cells and a combining mark none, so cells are counted apart from
    // characters: after two kanji the caret of the third character is at 4. A negative width,
    // meaning not printable, is taken as 0 so that the sum never shrinks.
    const int columns = uc_width(character, "UTF-8");
    width += columns < 0 ? 0 : columns;
  });
  // A column past the line's end: the caret after its last character.
  if (column > seen) shown.caret = width;
  return shown;
}

// A path as a URI reference: the bytes outside the unreserved set and '/'
// percent-encoded; an absolute path as a file URI.
std::string uriOf(const std::string& path) {
  std::string uri = !path.empty() && path[0] == '/' ? "file://" : "";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alphanumeric || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      uri += c;
    } else {
      // Room for three characters and the ending zero. The value printed is the unsigned byte,
      // since a negative char would widen to a negative int and print as FFFFFFE3 instead of E3.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      uri += escape;
    }
  }
  return uri;
}

}  // namespace

std::string gamePath(const CheckReport& report, const std::string& name) {
  // With the folder "game" or "game/" the name "text" becomes "game/text"; with "" or "." it stays
  // "text". finishReport and applyLineMap recognise the script's findings by comparing this very
  // string.
  if (report.folder.empty() || report.folder == ".") return name;
  return report.folder.back() == '/' ? report.folder + name : report.folder + "/" + name;
}

void addDiagnostic(CheckReport& report, const std::string& file, int32_t line, Severity severity, const char* code,
                   const std::string& message) {
  // The enumerator's value is the index: error 0, warning 1, note 2. Another severity would need a
  // larger array.
  ++report.totals[static_cast<int>(severity)];
  // A code not seen before starts at 0, so its findings 1 to 100 are kept and the 101st is the
  // first to be counted only.
  if (++report.made[code] > mostOfOneCode) return;
  Diagnostic d{file, line, severity, code, message};
  report.diagnostics.push_back(std::move(d));
}

void addScriptDiagnostic(CheckReport& report, int32_t line, Severity severity, const char* code,
                         const std::string& message) {
  addDiagnostic(report, gamePath(report, report.script), line, severity, code, message);
}

void addScriptFinding(CheckReport& report, int32_t offset, Severity severity, const char* code,
                      const std::string& message) {
  // A list that has grown is the sign that the finding was kept. Without this test the column of a
  // dropped finding would overwrite that of an earlier one.
  const size_t kept = report.diagnostics.size();
  addScriptDiagnostic(report, scriptLineAt(offset), severity, code, message);
  // Only a finding that is kept needs its column.
  if (report.diagnostics.size() > kept) report.diagnostics.back().column = scriptColumnAt(offset);
}

void finishReport(CheckReport& report) {
  const std::string script = gamePath(report, report.script);
  std::stable_sort(report.diagnostics.begin(), report.diagnostics.end(), [&](const Diagnostic& a, const Diagnostic& b) {
    const bool aScript = a.file == script, bScript = b.file == script;
    if (aScript != bScript) return aScript;
    if (a.file != b.file) return a.file < b.file;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
  // Runs after the sort, so these notes stay at the end, ordered by code. With 130 findings of a
  // code, the note speaks of 30 more.
  for (const auto& [code, made] : report.made) {
    if (made <= mostOfOneCode) continue;
    // Counted as a note of its own, kept whatever the cap.
    ++report.totals[static_cast<int>(Severity::note)];
    Diagnostic more{script, 0, Severity::note, code,
                    std::to_string(made - mostOfOneCode) + " more findings like the " +
                        std::to_string(mostOfOneCode) + " of " + code + " above are not shown"};
    report.diagnostics.push_back(std::move(more));
  }
}

int countDiagnostics(const CheckReport& report, Severity severity) { return report.totals[static_cast<int>(severity)]; }

// Counts only what the list holds, whereas the overload for a report includes the findings dropped
// by the cap.
int countDiagnostics(const std::vector<Diagnostic>& diagnostics, Severity severity) {
  return static_cast<int>(std::count_if(diagnostics.begin(), diagnostics.end(),
                                        [&](const Diagnostic& d) { return d.severity == severity; }));
}

std::string diagnosticText(const Diagnostic& d, DiagnosticForm form) {
  std::string text = d.file;
  if (d.line > 0) text += ":" + std::to_string(d.line);
  // A column is printed only after a line; alone it would read as a line number.
  if (d.line > 0 && d.column > 0) text += ":" + std::to_string(d.column);
  text += std::string(": ") + severityWord(d.severity) + ": " + d.message;
  if (form == DiagnosticForm::plain) return text + "\n";
  text += " [" + d.code + "]\n";
  if (d.line <= 0 || d.sourceText.empty()) return text;
  // Text and caret come from the same pass, so they agree on how far tabs and wide characters
  // reach.
  const ShownLine shown = shownLine(d.sourceText, d.column);
  text += shown.text + "\n";
  if (d.column > 0) text += std::string(static_cast<size_t>(shown.caret), ' ') + "^\n";
  return text;
}

std::string totalsText(int errors, int warnings, int notes) {
  return counted(errors, "error") + ", " + counted(warnings, "warning") + ", " + counted(notes, "note");
}

std::string diagnosticsText(const CheckReport& report) {
  std::string text;
  for (const Diagnostic& d : report.diagnostics) text += diagnosticText(d, report.form);
  const std::string folder = report.folder.empty() ? "." : report.folder;
  text += folder + ": " +
          totalsText(countDiagnostics(report, Severity::error), countDiagnostics(report, Severity::warning),
                     countDiagnostics(report, Severity::note)) +
          "\n";
  return text;
}

void showSourceLines(std::vector<Diagnostic>& diagnostics, const std::string& file, std::string_view source) {
  // Sorted and without duplicates, so that one forward pass can fill `found` in step with it.
  std::vector<int32_t> wanted;
  for (const Diagnostic& d : diagnostics)
    if (d.file == file && d.line > 0) wanted.push_back(d.line);
  if (wanted.empty()) return;
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  // One pass over the source for every line wanted.
  std::vector<std::string> found(wanted.size());
  size_t start = source.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  size_t next = 0;
  for (int32_t line = 1; next < wanted.size() && start <= source.size(); ++line) {
    // In a last line without a line end, find returns npos, which min turns into the end of the
    // source.
    const size_t end = std::min(source.find('\n', start), source.size());
    if (line == wanted[next]) {
      std::string_view row = source.substr(start, end - start);
      if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
      found[next++] = std::string(row);
    }
    if (end == source.size()) break;
    start = end + 1;
  }
  for (Diagnostic& d : diagnostics) {
    if (d.file != file || d.line <= 0) continue;
    const size_t at = static_cast<size_t>(std::lower_bound(wanted.begin(), wanted.end(), d.line) - wanted.begin());
    if (at < next) d.sourceText = found[at];
  }
}

nlohmann::ordered_json diagnosticsJson(const CheckReport& report) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Diagnostic& d : report.diagnostics) {
    nlohmann::ordered_json entry;
    entry["file"] = d.file;
    if (d.line > 0) entry["line"] = d.line;
    if (d.line > 0 && d.column > 0) entry["column"] = d.column;
    entry["severity"] = severityWord(d.severity);
    entry["code"] = d.code;
    entry["message"] = d.message;
    // scriptFile is set once applyLineMap has moved a finding to the source; this entry then keeps
    // the place in the script.
    if (!d.scriptFile.empty()) entry["generated"] = {{"file", d.scriptFile}, {"line", d.scriptLine}};
    list.push_back(std::move(entry));
  }
  nlohmann::ordered_json whole;
  whole["folder"] = report.folder.empty() ? "." : report.folder;
  whole["script"] = report.script;
  whole["errors"] = countDiagnostics(report, Severity::error);
  whole["warnings"] = countDiagnostics(report, Severity::warning);
  whole["notes"] = countDiagnostics(report, Severity::note);
  whole["diagnostics"] = std::move(list);
  return whole;
}

nlohmann::ordered_json diagnosticsSarif(const CheckReport& report, const std::string& version) {
  using nlohmann::ordered_json;
  std::vector<std::string> codes;
  for (const Diagnostic& d : report.diagnostics)
    if (std::find(codes.begin(), codes.end(), d.code) == codes.end()) codes.push_back(d.code);
  // The order matters twice: the rules are written in it, and the binary search below needs it to
  // give each result the index of its rule.
  std::sort(codes.begin(), codes.end());
  ordered_json rules = ordered_json::array();
  for (const std::string& code : codes) rules.push_back({{"id", code}});
  ordered_json results = ordered_json::array();
  for (const Diagnostic& d : report.diagnostics) {
    ordered_json location = {{"artifactLocation", {{"uri", uriOf(d.file)}}}};
    if (d.line > 0) {
      ordered_json region = {{"startLine", d.line}};
      if (d.column > 0) region["startColumn"] = d.column;
      location["region"] = std::move(region);
    }
    const auto rule = std::lower_bound(codes.begin(), codes.end(), d.code) - codes.begin();
    results.push_back({{"ruleId", d.code},
                       {"ruleIndex", rule},
                       {"level", severityWord(d.severity)},
                       {"message", {{"text", d.message}}},
                       {"locations", ordered_json::array({{{"physicalLocation", std::move(location)}}})}});
  }
  ordered_json driver = {{"name", "harlo"}, {"version", version}, {"rules", std::move(rules)}};
  // columnKind states that columns count code points, as shownLine does. In UTF-16 units a
  // character beyond U+FFFF would count as two.
  ordered_json run = {{"tool", {{"driver", std::move(driver)}}},
                      {"columnKind", "unicodeCodePoints"},
                      {"results", std::move(results)}};
  return {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
          {"version", "2.1.0"},
          {"runs", ordered_json::array({std::move(run)})}};
}

std::string inQuotes(const std::string& shiftJis) {
  std::string shown;
  for (const char c : shiftJis) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // The second byte of a Shift-JIS character is 0x40 or higher and never 0x7F, so escaping does
    // not split a well-formed one. A tab becomes \x09.
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  // Decoded after escaping: the escapes are ASCII and pass through unchanged.
  return "\"" + shiftJisToUtf8(shown.data(), shown.size()) + "\"";
}

}  // namespace harlo
