// harlo-make: makes a game folder from a project folder in one step, and checks
// what it made. See docs/making-a-game.md and man harlo-make.
//
//   harlo-make [-o GAME] [-j JOBS] [--no-check] [PROJECT]
//
// PROJECT (default: the working directory) holds script.txt in UTF-8 and the
// folders pictures/, faces/ and sounds/ (project/project_file.h). The game
// goes to GAME, else to the project file's output, else PROJECT/game. Only what
// changed since the last build is made again (project/project_build.h).
//
// Exit status: 0 built, and the check found no error; 1 the build or the check
// found an error (a build with an error writes nothing); 2 bad usage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harlo_version.h"
#include "project/project_build.h"
#include "project/project_check.h"
#include "tools/common/arguments.h"

namespace {

using namespace harlo;

constexpr int exitOk = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

const char usage[] =
    "usage: harlo-make [-o GAME] [-j JOBS] [--no-check] [PROJECT]\n"
    "       harlo-make --help | --version\n"
    "\n"
    "Makes the game folder of the project in PROJECT (default: the working\n"
    "directory): script.txt encoded to Shift-JIS as ta or text, with the line map\n"
    "harlo-source.json; pictures/ and faces/ (BMP, PNG, JPEG) converted to the\n"
    "player's BMP and packed into ga and fa; sounds/ packed into wa. Then checks\n"
    "the game as harlo --check does, naming the lines and columns of script.txt\n"
    "with each line shown and a caret under the place. Only what changed since\n"
    "the last build is made again.\n"
    "\n"
    "  -o GAME      the game folder (default: output in harlo-project.toml, else\n"
    "               PROJECT/game)\n"
    "  -j JOBS      pictures converted at once (default: one a core)\n"
    "  --no-check   build only\n"
    "  --help       this text\n"
    "  --version    the program's name and version\n"
    "\n"
    "Exit status: 0 built and no error found; 1 an error (nothing is written when\n"
    "the build has one); 2 bad usage.\n";

int usageError(const std::string& message) {
  std::fprintf(stderr, "harlo-make: %s\n%s", message.c_str(), usage);
  return exitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Options with values come as two arguments; splitArguments sees only
  // flags, so the values are taken here first.
  std::vector<char*> rest = {argv[0]};
  BuildRequest request;
  bool check = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      for (; i < argc; ++i) rest.push_back(argv[i]);
      break;
    }
    if (arg == "-o" || arg == "-j") {
      if (i + 1 >= argc) return usageError(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "-o") {
        request.output = value;
      } else {
        char* end = nullptr;
        const long jobs = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end || jobs < 1 || jobs > 256) return usageError("-j needs a number from 1 to 256");
        request.jobs = static_cast<unsigned>(jobs);
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  const tools::Arguments split = tools::splitArguments(static_cast<int>(rest.size()), rest.data());
  for (const std::string& option : split.options) {
    if (option == "--help" || option == "-h") {
      std::fputs(usage, stdout);
      return exitOk;
    }
    if (option == "--version") {
      std::printf("harlo-make %s\n", HARLO_VERSION);
      return exitOk;
    }
    if (option != "--no-check") return usageError("unknown option " + option);
    check = false;
  }
  if (split.operands.size() > 1) return usageError("more than one project folder");
  const std::string project = split.operands.empty() ? "." : split.operands[0];
  request.project = project;

  const BuildResult build = buildProject(request);
  CheckReport report;
  const CheckReport* checked = nullptr;
  if (build.built && check) {
    report = checkBuiltGame(build);
    checked = &report;
  }
  std::fputs(projectFindingsText(build, checked, project).c_str(), stderr);
  const int errors = countProjectFindings(build, checked, Severity::error);
  const std::string totals = projectTotalsText(build, checked);
  if (build.built)
    std::fprintf(stderr, "harlo-make: %s: made %s (%d members made, %d kept); %s\n", build.settings.name.c_str(),
                 build.game.c_str(), build.membersMade, build.membersKept, totals.c_str());
  else
    std::fprintf(stderr, "harlo-make: %s: nothing written; %s\n",
                 (build.settings.name.empty() ? project : build.settings.name).c_str(), totals.c_str());
  return errors > 0 ? exitFailed : exitOk;
}
