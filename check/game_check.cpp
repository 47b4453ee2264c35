/*
 * Runs the whole check of a game and turns its report into output and an exit status. checkGame
 * works on the current directory with the script open in the engine, and its steps share one
 * report, label index and archive set. checkGameFolder wraps it in a change of directory, and
 * runCheck prints what it returns. An empty report.script is the sign that nothing could be
 * checked.
 */
#include "check/game_check.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "check/archive_check.h"
#include "check/label_check.h"
#include "check/line_map.h"
#include "check/script_encoding.h"
#include "check/script_walk.h"
#include "harlo_version.h"
#include "platform/core/folders.h"
#include "script/script_source.h"

namespace harlo {

CheckReport checkGame(const std::string& folder) {
  CheckReport report;
  report.folder = folder;
  // The engine's own start: the same choice of "ta" over "text", the same
  // decoding and the same label index. It reads "sag" and writes nothing.
  if (!startScriptEngine()) return report;
  report.script = scriptFileName();
  if (checkScriptEncoding(report)) {
    checkStaleScript(report);
    LabelIndex labels;
    indexLabels(report, labels);
    ArchiveSet archives;
    openArchives(archives);
    // The label index must be complete before the walk, and unused labels can be told only after
    // it, once the jumps have been marked.
    walkScript(report, labels, archives);
    reportUnusedLabels(report, labels);
    finishArchives(report, archives);
  }
  checkMisnamedArchives(report);
  // Sorting comes before the line map, which renames the script's findings. The script closes
  // last, since applyLineMap still counts its lines.
  finishReport(report);
  applyLineMap(report);
  closeScript();
  return report;
}

CheckReport checkGameFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error || !enterFolder(folder.empty() ? "." : folder)) {
    CheckReport report;
    report.folder = folder;
    return report;
  }
  CheckReport report = checkGame(folder);
  enterFolder(here.string());
  return report;
}

int runCheck(const std::string& folder, ReportForm form) {
  const CheckReport report = checkGame(folder);
  if (report.script.empty()) {
    std::fprintf(stderr, "harlo: the game folder %s holds no script that can be read\n",
                 folder.empty() ? "." : folder.c_str());
    return 2;
  }
  // By default dump throws on bytes that are not UTF-8; this puts U+FFFD in their place.
  constexpr auto replace = nlohmann::ordered_json::error_handler_t::replace;
  std::string out;
  switch (form) {
    case ReportForm::text: out = diagnosticsText(report); break;
    case ReportForm::json: out = diagnosticsJson(report).dump(2, ' ', false, replace) + "\n"; break;
    case ReportForm::sarif: out = diagnosticsSarif(report, HARLO_VERSION).dump(2, ' ', false, replace) + "\n"; break;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return countDiagnostics(report, Severity::error) > 0 ? 1 : 0;
}

}  // namespace harlo
