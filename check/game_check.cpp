#include "check/game_check.h"

#include <cstdio>

#include "check/archive_check.h"
#include "check/label_check.h"
#include "check/script_encoding.h"
#include "check/script_walk.h"
#include "script/script_source.h"

namespace harlo {

CheckReport checkGame(const std::string& folder) {
  CheckReport report;
  report.folder = folder;
  // The engine's own start: the same choice of "ta" over "text", the same
  // decoding and the same label index. It reads "sag" and writes nothing.
  if (startScriptEngine() != 1) return report;
  report.script = scriptFileName();
  if (checkScriptEncoding(report)) {
    checkStaleScript(report);
    LabelIndex labels;
    indexLabels(report, labels);
    ArchiveSet archives;
    openArchives(archives);
    walkScript(report, labels, archives);
    reportUnusedLabels(report, labels);
    finishArchives(report, archives);
  }
  checkMisnamedArchives(report);
  closeScript();
  finishReport(report);
  return report;
}

int runCheck(const std::string& folder, bool json) {
  const CheckReport report = checkGame(folder);
  if (report.script.empty()) {
    std::fprintf(stderr, "harlo: the game folder %s holds no script that can be read\n",
                 folder.empty() ? "." : folder.c_str());
    return 2;
  }
  const std::string out = json ? diagnosticsJson(report).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n"
                               : diagnosticsText(report);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return countDiagnostics(report, Severity::error) > 0 ? 1 : 0;
}

}  // namespace harlo
