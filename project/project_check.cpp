#include "project/project_check.h"

#include <filesystem>

#include "check/game_check.h"
#include "platform/core/folders.h"

namespace harlo {

CheckReport checkBuiltGame(const BuildResult& build) {
  // Findings outside the script are named by their path from the project,
  // as the build's own are.
  std::error_code error;
  std::string folder = std::filesystem::relative(build.game, build.project, error).string();
  if (error || folder.empty()) folder = build.game;
  const std::string back = absolutePath(".");
  CheckReport report;
  report.folder = folder;
  if (enterFolder(build.game)) {
    report = checkGame(folder);
    enterFolder(back);
  }
  // The map leads from the game to the project's script.txt wherever the game
  // is (the language server's is in a folder of its own): from the project,
  // it is script.txt.
  for (Diagnostic& d : report.diagnostics)
    if (!d.scriptFile.empty()) d.file = projectScriptName;
  if (report.script.empty())
    addDiagnostic(report, folder, 0, Severity::error, "no-script", "the game holds no script the player can read");
  return report;
}

Diagnostic shownFrom(const std::string& project, Diagnostic diagnostic) {
  if (project.empty() || project == "." || std::filesystem::path(diagnostic.file).is_absolute()) return diagnostic;
  // Lexically normal: the script of a game made outside its project is
  // reached from the game as "../project/script.txt".
  diagnostic.file = (std::filesystem::path(project) / diagnostic.file).lexically_normal().string();
  return diagnostic;
}

std::string projectFindingsText(const BuildResult& build, const CheckReport* checked, const std::string& project) {
  std::string text;
  for (const Diagnostic& d : build.problems) text += diagnosticText(shownFrom(project, d), DiagnosticForm::source);
  if (checked)
    for (const Diagnostic& d : checked->diagnostics)
      text += diagnosticText(shownFrom(project, d), DiagnosticForm::source);
  return text;
}

int countProjectFindings(const BuildResult& build, const CheckReport* checked, Severity severity) {
  return countDiagnostics(build.problems, severity) + (checked ? countDiagnostics(*checked, severity) : 0);
}

std::string projectTotalsText(const BuildResult& build, const CheckReport* checked) {
  return totalsText(countProjectFindings(build, checked, Severity::error),
                    countProjectFindings(build, checked, Severity::warning),
                    countProjectFindings(build, checked, Severity::note));
}

}  // namespace harlo
