/*
 * Formats a build problem as one line of text and counts problems by severity, without changing
 * what it is given.
 */
#include "project/project_problem.h"

#include <algorithm>

namespace harlo {

std::string problemText(const ProjectProblem& problem) {
  std::string text = problem.file;
  if (problem.line > 0) text += ":" + std::to_string(problem.line);
  if (problem.line > 0 && problem.column > 0) text += ":" + std::to_string(problem.column);
  text += problem.severity == ProblemSeverity::error     ? ": error: "
          : problem.severity == ProblemSeverity::warning ? ": warning: "
                                                         : ": note: ";
  text += problem.message;
  if (!problem.code.empty()) text += " [" + problem.code + "]";
  return text + "\n";
}

int countProblems(const std::vector<ProjectProblem>& problems, ProblemSeverity severity) {
  return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                        [&](const ProjectProblem& p) { return p.severity == severity; }));
}

}  // namespace harlo
