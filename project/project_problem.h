#pragma once
// What the project build has to tell its author, in the form compilers use:
// "FILE:LINE:COLUMN: error: message [code]", FILE relative to the project.
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

enum class ProblemSeverity { error, warning, note };

struct ProjectProblem {
  std::string file;    // "script.txt", "pictures/sky.png", "harlo-project.toml", or a path of the game
  int32_t line = 0;    // 0 for the file as a whole
  int32_t column = 0;  // 0 for the whole line
  ProblemSeverity severity = ProblemSeverity::error;
  std::string code;
  std::string message;
};

// One line, with its end.
std::string problemText(const ProjectProblem& problem);
int countProblems(const std::vector<ProjectProblem>& problems, ProblemSeverity severity);

}  // namespace harlo
