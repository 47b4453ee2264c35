#pragma once
// What harlo --check, harlo-make, harlo --watch and the language server find,
// and how it is printed.
//
// Each finding is one diagnostic in the form compilers use, so that an editor
// can jump to it: "FILE:LINE:COLUMN: error|warning|note: message", or "FILE: ..."
// for one that belongs to a whole file. For a plain game folder, LINE is a line
// of the plain script ("text", or "ta" once decoded), COLUMN its character (a
// double-byte character counts one). What names an author's own files (a game
// made by harlo-make, whose line map, line_map.h, leads the check back to
// script.txt; the project build's own findings) is printed in the source form:
// the code follows the message in brackets, and a finding at a line is
// followed by that line of the source and a caret under the column. Every
// diagnostic has a short code (unknown-command, missing-member, ...) that
// docs/checking-a-game.md explains and --json and --sarif carry for editors and
// CI services. Messages are UTF-8: script text is converted from Shift-JIS
// before it goes into one.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace harlo {

enum class Severity { error, warning, note };

// How a finding is printed: plain, as the check of a game folder prints it, or
// in the source form, with its code and its line of the author's source.
enum class DiagnosticForm { plain, source };

struct Diagnostic {
  std::string file;  // as the author named the game folder, e.g. "game/text", or the source
  int32_t line;      // 1 for the first line; 0 for the file as a whole
  Severity severity;
  std::string code;
  std::string message;
  int32_t column = 0;  // 1 for the line's first character; 0 for the line as a whole
  // Through a line map, `file`, `line` and `column` name the author's source;
  // these keep the place in the script the player reads.
  std::string scriptFile = {};  // "" when the finding was not mapped
  int32_t scriptLine = 0;
  // The line `line` of the source, UTF-8, for the source form ("" when it is
  // not known: a source that could not be read, a finding of a game's file).
  std::string sourceText = {};
};

// At most this many findings of one code are kept; the rest are counted, so
// that a script of a million bad lines costs a report of a few hundred.
constexpr int mostOfOneCode = 100;

// The findings of one check, in the order they were made.
struct CheckReport {
  std::string folder;  // the game folder as given ("" for the working directory)
  std::string script;  // "ta" or "text"
  DiagnosticForm form = DiagnosticForm::plain;  // source once a line map names the author's source
  std::vector<Diagnostic> diagnostics;
  std::map<std::string, int> made;  // findings made, by code, kept or not
  int totals[3] = {0, 0, 0};        // findings made, by severity
};

// `name` inside the game folder, as the author would type it.
std::string gamePath(const CheckReport& report, const std::string& name);
void addDiagnostic(CheckReport& report, const std::string& file, int32_t line, Severity severity, const char* code,
                   const std::string& message);
// The same for a line of the script.
void addScriptDiagnostic(CheckReport& report, int32_t line, Severity severity, const char* code,
                         const std::string& message);
// The same for byte `offset` of the open script: its line and its column.
void addScriptFinding(CheckReport& report, int32_t offset, Severity severity, const char* code,
                      const std::string& message);
// Orders the findings by file (the script first) and line, keeping the order
// of those on the same line, and adds a note for each code with findings not
// kept.
void finishReport(CheckReport& report);
// Findings made of that severity, kept or not.
int countDiagnostics(const CheckReport& report, Severity severity);
// Findings of that severity in a list.
int countDiagnostics(const std::vector<Diagnostic>& diagnostics, Severity severity);

// One finding as it is printed, in `form`, ending with a line end: in the
// source form its code in brackets after the message, then, when its
// sourceText is known, that line (tabs made blanks to the next multiple of 8,
// control characters and bytes that are no UTF-8 shown as U+FFFD) and a caret
// under the column, placed by the columns the characters take on a terminal.
std::string diagnosticText(const Diagnostic& diagnostic, DiagnosticForm form);
// "2 errors, 1 warning, 0 notes".
std::string totalsText(int errors, int warnings, int notes);
// Every finding of the report in its form, then a line "FOLDER: totals".
std::string diagnosticsText(const CheckReport& report);

// Gives each finding of `file` at a line the source's text of that line, for
// the source form: `source` is the author's UTF-8 text, and its line is taken
// without a byte-order mark or a CR at its end. A line the source does not
// have gives nothing.
void showSourceLines(std::vector<Diagnostic>& diagnostics, const std::string& file, std::string_view source);
nlohmann::ordered_json diagnosticsJson(const CheckReport& report);
// The report as SARIF 2.1.0: one run of the tool "harlo" (at `version`), a
// rule for each code found, a result for each finding.
nlohmann::ordered_json diagnosticsSarif(const CheckReport& report, const std::string& version);

// Script text (Shift-JIS) in quotes for a message, as UTF-8, with blanks at its
// ends and control bytes made visible.
std::string inQuotes(const std::string& shiftJis);

}  // namespace harlo
