// The game check's reading of an arbitrary script: encoding, the walk through
// every line and block, and the labels, then the report as text and as JSON.
// The first byte picks the form (its low bit: complemented); the rest is the
// script as stored. Every finding must name a line of the script, and the JSON
// and the SARIF log must be well-formed UTF-8 whatever bytes the script holds.
#include <cstdint>
#include <cstdlib>

#include "check/diagnostics.h"
#include "check/archive_check.h"
#include "check/label_check.h"
#include "check/script_encoding.h"
#include "check/script_walk.h"
#include "script/script_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  if (size == 0) return 0;
  openScriptBytes(data + 1, size - 1, data[0] & 1 ? ScriptCoding::complemented : ScriptCoding::plain);
  CheckReport report;
  report.script = scriptFileName();
  checkScriptEncoding(report);  // the walk goes on for a UTF-8 script too: it must not fail on one
  LabelIndex labels;
  indexLabels(report, labels);
  ArchiveSet archives;  // those of the working directory: none where the fuzzer runs
  openArchives(archives);
  walkScript(report, labels, archives);
  reportUnusedLabels(report, labels);
  finishArchives(report, archives);
  const int32_t lastLine = scriptLineAt(static_cast<int32_t>(size));
  for (const Diagnostic& d : report.diagnostics)
    if (d.line < 0 || d.line > lastLine) std::abort();
  finishReport(report);
  if (diagnosticsText(report).empty()) std::abort();
  // dump throws on text that is not UTF-8; every message must already be.
  diagnosticsJson(report).dump();
  diagnosticsSarif(report, "0").dump();
  closeScript();
  return 0;
}
