// The reader of harlo-make's line map over arbitrary text: it never fails, and
// a map it takes is for the script asked about, with as many lines as that
// script (or one more) and only line numbers. The first byte gives the
// script's number of lines, its low bit the script ("text" or "ta").
//
// The same text is also taken as an author's source, as the check shows it
// under a finding: findings at its first lines, at the column the first byte
// gives, print as valid UTF-8 whatever the bytes, one line for the finding, one
// for the source's line and one for the caret.
#include <unistr.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostics.h"
#include "check/line_map.h"
#include "fuzz/common/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  if (size == 0) return 0;
  const int32_t lines = data[0] >> 1;
  const std::string script = data[0] & 1 ? "ta" : "text";
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<Diagnostic> found;
  for (int32_t line = 1; line <= 3; ++line) {
    Diagnostic d{"script.txt", line, Severity::error, "code", "message"};
    d.column = lines;
    found.push_back(d);
  }
  showSourceLines(found, "script.txt", text);
  for (const Diagnostic& d : found) {
    const std::string shown = diagnosticText(d, DiagnosticForm::source);
    check(u8_check(reinterpret_cast<const uint8_t*>(shown.data()), shown.size()) == nullptr);
    const auto ends = std::count(shown.begin(), shown.end(), '\n');
    check(ends == (d.sourceText.empty() ? 1 : lines > 0 ? 3 : 2));
  }

  LineMap map;
  const std::string why = readLineMap(text, script, lines, map);
  if (!why.empty()) {
    check(map.lines.empty());
    return 0;
  }
  check(!map.source.empty());
  check(map.lines.size() == static_cast<size_t>(lines) || map.lines.size() == static_cast<size_t>(lines) + 1);
  for (const int32_t line : map.lines) check(line >= 1);
  return 0;
}
