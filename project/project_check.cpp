#include "project/project_check.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "check/game_check.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "project/line_map.h"

namespace harlo {

std::vector<ProjectProblem> sourceProblems(const CheckReport& report, const std::string& lineMapJson) {
  LineMap map;
  const bool mapped = parseLineMap(lineMapJson, map);
  const std::string script = gamePath(report, report.script);
  std::vector<ProjectProblem> problems;
  for (const Diagnostic& d : report.diagnostics) {
    ProjectProblem p;
    const bool ofScript = mapped && d.file == script;
    p.file = ofScript ? projectScriptName : d.file;
    p.line = ofScript ? sourceLineOf(map, d.line) : d.line;
    p.severity = d.severity == Severity::error     ? ProblemSeverity::error
                 : d.severity == Severity::warning ? ProblemSeverity::warning
                                                   : ProblemSeverity::note;
    p.code = d.code;
    p.message = d.message;
    problems.push_back(std::move(p));
  }
  return problems;
}

std::vector<ProjectProblem> sourceProblemsFromJson(const std::string& reportJson, const std::string& lineMapJson) {
  const nlohmann::json json = nlohmann::json::parse(reportJson, nullptr, false);
  if (!json.is_object()) return {};
  const auto text = [](const nlohmann::json& j, const char* key) {
    const auto found = j.find(key);
    return found != j.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  CheckReport report;
  report.folder = text(json, "folder");
  report.script = text(json, "script");
  const auto list = json.find("diagnostics");
  if (list == json.end() || !list->is_array()) return {};
  for (const auto& d : *list) {
    if (!d.is_object()) continue;
    const auto line = d.find("line");
    const std::string severity = text(d, "severity");
    report.diagnostics.push_back(
        {text(d, "file"), line != d.end() && line->is_number_integer() ? line->get<int32_t>() : 0,
         severity == "error" ? Severity::error : severity == "warning" ? Severity::warning : Severity::note,
         text(d, "code"), text(d, "message")});
  }
  return sourceProblems(report, lineMapJson);
}

std::vector<ProjectProblem> checkBuiltGame(const BuildResult& build) {
  const std::string back = absolutePath(".");
  if (!enterFolder(build.game))
    return {{build.game, 0, 0, ProblemSeverity::error, "unreadable-game", "the game folder cannot be entered"}};
  // Findings outside the script are named by their path from the project,
  // as the build's own are.
  std::error_code error;
  std::string folder = std::filesystem::relative(build.game, build.project, error).string();
  if (error || folder.empty()) folder = build.game;
  const CheckReport report = checkGame(folder);
  std::vector<uint8_t> map;
  readFile(lineMapFileName, map, size_t{64} << 20);
  std::vector<ProjectProblem> problems = sourceProblems(report, std::string(map.begin(), map.end()));
  if (report.script.empty())
    problems.push_back({folder, 0, 0, ProblemSeverity::error, "no-script", "the game holds no script the player can read"});
  enterFolder(back);
  return problems;
}

ProjectProblem shownFrom(const std::string& project, ProjectProblem problem) {
  if (project.empty() || project == "." || std::filesystem::path(problem.file).is_absolute()) return problem;
  problem.file = (std::filesystem::path(project) / problem.file).string();
  return problem;
}

}  // namespace harlo
