#pragma once
// What harlo --check found, and how it is printed.
//
// Each finding is one diagnostic in the form compilers use, so that an editor
// can jump to it: "FILE:LINE:COLUMN: error|warning|note: message", or "FILE: ..."
// for one that belongs to a whole file. LINE is a line of the plain script
// ("text", or "ta" once decoded), COLUMN its character (a double-byte character
// counts one). When the game was made from an author's UTF-8 source with a
// line map beside it (line_map.h), a finding of the script names the source's
// line instead, the code follows the message in brackets, and the source's line
// is shown with a caret under the column. Every diagnostic has a short code
// (unknown-command, missing-member, ...) that docs/checking-a-game.md explains
// and --json and --sarif carry for editors and CI services. Messages are UTF-8:
// script text is converted from Shift-JIS before it goes into one.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace harlo {

enum class Severity { error, warning, note };

struct Diagnostic {
  std::string file;  // as the author named the game folder, e.g. "game/text"
  int32_t line;      // 1 for the first line; 0 for the file as a whole
  Severity severity;
  std::string code;
  std::string message;
  int32_t column = 0;  // 1 for the line's first character; 0 for the line as a whole
  // Through a line map, `file`, `line` and `column` name the author's source;
  // these keep the place in the script the player reads, and the source's line
  // (UTF-8, "" when the source could not be read).
  std::string scriptFile = {};  // "" when the finding was not mapped
  int32_t scriptLine = 0;
  std::string sourceText = {};
};

// At most this many findings of one code are kept; the rest are counted, so
// that a script of a million bad lines costs a report of a few hundred.
constexpr int mostOfOneCode = 100;

// The findings of one check, in the order they were made.
struct CheckReport {
  std::string folder;  // the game folder as given ("" for the working directory)
  std::string script;  // "ta" or "text"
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

// "FILE:LINE:COLUMN: severity: message" lines (with the source's line and a
// caret for a mapped finding), then a summary line.
std::string diagnosticsText(const CheckReport& report);
nlohmann::ordered_json diagnosticsJson(const CheckReport& report);
// The report as SARIF 2.1.0: one run of the tool "harlo" (at `version`), a
// rule for each code found, a result for each finding.
nlohmann::ordered_json diagnosticsSarif(const CheckReport& report, const std::string& version);

// How many columns `utf8` takes on a terminal: a full-width character two, a
// tab up to the next multiple of 8, a combining mark none.
int displayWidth(const std::string& utf8);

// Script text (Shift-JIS) in quotes for a message, as UTF-8, with blanks at its
// ends and control bytes made visible.
std::string inQuotes(const std::string& shiftJis);

}  // namespace harlo
