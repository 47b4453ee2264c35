#pragma once
// The game check (check/game_check.h) over a game the project build made,
// with its findings about the script placed at the lines of the author's
// script.txt through the line map, for harlo-make, harlo --watch and the
// language server.
#include <string>
#include <vector>

#include "check/diagnostics.h"
#include "project/project_build.h"
#include "project/project_problem.h"

namespace harlo {

// Checks build.game (entering it for the check and leaving it again): the
// check's findings as problems, script findings named "script.txt" at their
// source lines, others by their path inside the game folder.
std::vector<ProjectProblem> checkBuiltGame(const BuildResult& build);

// The findings of a report made over a game with that line map, as problems.
std::vector<ProjectProblem> sourceProblems(const CheckReport& report, const std::string& lineMapJson);

// The same from the JSON report of harlo --check (diagnosticsJson), for a
// check run in a program of its own; nothing for text that is no report.
std::vector<ProjectProblem> sourceProblemsFromJson(const std::string& reportJson, const std::string& lineMapJson);

// `problem` with its file named as the author reaches it from the working
// directory: under `project` as given ("" or "." for the working directory).
ProjectProblem shownFrom(const std::string& project, ProjectProblem problem);

}  // namespace harlo
