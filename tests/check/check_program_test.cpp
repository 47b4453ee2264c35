// harlo --check as an author runs it, and the options of the three programs:
// exit statuses, the JSON report read back, the demo kept clean, --version,
// --help and "--".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "archive/archive_writer.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::TempGameDir;

// Runs the built programs through the shell, as an author would, and compares their exit status
// and output with what each case expects. The tests work inside a TempGameDir, where smallGame()
// lays out game folders under relative names; run() then starts a program, collects both of its
// output streams through files in the same folder, and hands back a ProgramRun. check() is run()
// with the player and --check filled in. The JSON and SARIF tests run the check twice on one
// folder and hold the two reports against each other.
struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

// Single quotes keep blanks and shell characters as they are. The text itself must hold no single
// quote, which would end the quoting early.
std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

// The arguments reach the shell unquoted, so one string can carry several of them; a caller quotes
// a name with a blank itself, as in "--json 'my game'".
ProgramRun run(const std::string& program, const std::string& arguments) {
  const std::string command =
      shellQuoted(program) + " " + arguments + " > run-out.txt 2> run-err.txt";
  // std::system returns only when the command has ended, so both output files are complete when
  // they are read below.
  const int status = std::system(command.c_str());
  const test::Bytes out = test::readFileBytes("run-out.txt");
  const test::Bytes err = test::readFileBytes("run-err.txt");
  std::filesystem::remove("run-out.txt");
  std::filesystem::remove("run-err.txt");
  // A command ended by a signal has no exit status. The -1 lies outside 0 to 255, so it matches no
  // status a test expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
          std::string(err.begin(), err.end())};
}

ProgramRun check(const std::string& arguments) { return run(HARLO_PLAYER, "--check " + arguments); }

// The parent of the folder must exist already. The archive holds the one picture "sky", so a
// script naming it is in order and another picture name is a missing member.
void smallGame(const std::string& folder, const std::string& script) {
  std::filesystem::create_directory(folder);
  test::writeFile(folder + "/text", script);
  writeArchive(folder + "/ga", {{"sky", test::makeBmp(4, 2, test::Rgb{1, 2, 3})}});
}

TEST(CheckProgram, ExitStatusSaysWhetherThereAreErrors) {
  TempGameDir dir;
  smallGame("good", "#back sky\n@hello.\n");
  smallGame("bad", "#back skyy\n@hello.\n");
  smallGame("warned", "#wait 5s\n#back sky\n");
  std::filesystem::create_directory("empty");
  test::writeFile("empty/text.txt", "@hello.\n");

  const ProgramRun good = check("good");
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_EQ(good.out, "good: 0 errors, 0 warnings, 0 notes\n");

  // The name starts at column 7 because "#back " takes the six characters before it.
  const ProgramRun bad = check("bad");
  EXPECT_EQ(bad.status, 1);
  // rfind with position 0 can match only at the very start, so this tests that the report begins
  // with the line.
  EXPECT_EQ(bad.out.rfind("bad/text:1:7: error: picture \"skyy\" (#back) is not in ga; did you mean \"sky\"?\n", 0), 0u)
      << bad.out;

  // "5s" gives a warning, and a warning alone leaves the status at 0.
  EXPECT_EQ(check("warned").status, 0);

  const ProgramRun noScript = check("empty");
  EXPECT_EQ(noScript.status, 2);
  EXPECT_NE(noScript.err.find("text.txt is there, but the player reads only a script named exactly ta or text"),
            std::string::npos)
      << noScript.err;
  // Status 2 means that no check took place: the folder is missing, or the options do not go
  // together.
  EXPECT_EQ(check("missing").status, 2);
  EXPECT_EQ(run(HARLO_PLAYER, "--json good").status, 2);
  EXPECT_EQ(run(HARLO_PLAYER, "--check --headless good").status, 2);
}

TEST(CheckProgram, JsonCarriesTheSameReport) {
  TempGameDir dir;
  smallGame("game", "#bak sky\n#back sky\n#label spare\n");
  const ProgramRun text = check("game");
  const ProgramRun json = check("--json game");
  ASSERT_EQ(json.status, 1);
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["folder"], "game");
  EXPECT_EQ(report["script"], "text");
  EXPECT_EQ(report["errors"], 1);
  EXPECT_EQ(report["warnings"], 0);
  EXPECT_EQ(report["notes"], 1);
  // An ASSERT, since the entries are indexed below.
  ASSERT_EQ(report["diagnostics"].size(), 2u);
  const nlohmann::json& first = report["diagnostics"][0];
  EXPECT_EQ(first["file"], "game/text");
  EXPECT_EQ(first["line"], 1);
  EXPECT_EQ(first["severity"], "error");
  EXPECT_EQ(first["code"], "unknown-command");
  // Each entry is one line of the text report.
  std::istringstream lines(text.out);
  // Both are read in step, so the order of the findings must agree as well as their wording.
  for (const nlohmann::json& d : report["diagnostics"]) {
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, d["file"].get<std::string>() + ":" + std::to_string(d["line"].get<int>()) + ":" +
                        std::to_string(d["column"].get<int>()) + ": " + d["severity"].get<std::string>() + ": " +
                        d["message"].get<std::string>());
  }
}

// The SARIF log holds the JSON report's findings, each at its file, line and
// column, under the rule of its code.
TEST(CheckProgram, SarifCarriesTheSameFindings) {
  TempGameDir dir;
  // The blank in the folder's name tries the quoting on the command line and must come out as %20
  // in the URIs.
  smallGame("my game", "#bak sky\n#back sky\n#wait 5s\n");
  const ProgramRun sarif = check("--sarif 'my game'");
  const ProgramRun json = check("--json 'my game'");
  ASSERT_EQ(sarif.status, 1);
  const nlohmann::json log = nlohmann::json::parse(sarif.out);
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(log["version"], "2.1.0");
  EXPECT_EQ(log["$schema"], "https://json.schemastore.org/sarif-2.1.0.json");
  ASSERT_EQ(log["runs"].size(), 1u);
  // This name hides the function run() until the end of the test; check() still reaches it.
  const nlohmann::json& run = log["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["name"], "harlo");
  EXPECT_EQ(run["tool"]["driver"]["version"], HARLO_PROJECT_VERSION);
  EXPECT_EQ(run["columnKind"], "unicodeCodePoints");
  const nlohmann::json& results = run["results"];
  ASSERT_EQ(results.size(), report["diagnostics"].size());
  for (size_t i = 0; i < results.size(); ++i) {
    const nlohmann::json& result = results[i];
    const nlohmann::json& d = report["diagnostics"][i];
    EXPECT_EQ(result["ruleId"], d["code"]);
    // ruleIndex is a position in the driver's rules, and the rule found there must carry the same
    // code as the finding.
    EXPECT_EQ(run["tool"]["driver"]["rules"][result["ruleIndex"].get<size_t>()]["id"], d["code"]);
    EXPECT_EQ(result["level"], d["severity"]);
    EXPECT_EQ(result["message"]["text"], d["message"]);
    const nlohmann::json& place = result["locations"][0]["physicalLocation"];
    EXPECT_EQ(place["artifactLocation"]["uri"], d["file"] == "my game/text" ? "my%20game/text" : "my%20game/ga");
    // A finding without a line must have no region in the SARIF log either.
    if (d.contains("line")) {
      EXPECT_EQ(place["region"]["startLine"], d["line"]);
      EXPECT_EQ(place["region"]["startColumn"], d["column"]);
    } else {
      EXPECT_FALSE(place.contains("region"));
    }
  }
  EXPECT_EQ(check("--sarif --json 'my game'").status, 2);
}

TEST(CheckProgram, TheDemoHasNoErrorAndNoWarning) {
  TempGameDir dir;
  const ProgramRun demo = check(shellQuoted(HARLO_DEMO_GAME));
  // Status 0 rules out errors only, so the text is also searched for warnings.
  EXPECT_EQ(demo.status, 0) << demo.out;
  EXPECT_EQ(demo.out.find(": error: "), std::string::npos) << demo.out;
  EXPECT_EQ(demo.out.find(": warning: "), std::string::npos) << demo.out;
}

TEST(CheckProgram, DoubleDashEndsTheOptions) {
  TempGameDir dir;
  // The leading dash makes the folder look like an option: it is accepted after "--" and refused
  // with status 2 without it.
  smallGame("-ゲーム", "#back sky\n");
  EXPECT_EQ(check("-- -ゲーム").status, 0);
  EXPECT_EQ(check("-ゲーム").status, 2);
  test::writeFile("-plain", "@a.\n");
  // Both names after "--" are operands, the input and then the output.
  EXPECT_EQ(run(HARLO_SCRIPT_TOOL, "encode -- -plain -ta").status, 0);
  EXPECT_TRUE(test::fileExists("-ta"));
  EXPECT_EQ(run(HARLO_ARCHIVE_TOOL, "create -- -archive -plain").status, 0);
  EXPECT_TRUE(test::fileExists("-archive"));
}

TEST(CheckProgram, EveryProgramTellsItsVersionAndEveryOption) {
  TempGameDir dir;
  const struct {
    const char* program;
    const char* name;
    // The entry "--  " ends in two blanks because a bare "--" would be found inside any long
    // option.
    std::vector<std::string> options;
  } programs[] = {
      {HARLO_PLAYER, "harlo",
       {"--check", "--json", "--sarif", "--trace", "--headless", "--replay", "--out", "--start-at", "--flag",
        "--record", "--help", "--version", "--  "}},
      {HARLO_ARCHIVE_TOOL, "harlo-archive", {"--strict", "--help", "--version", "--  "}},
      {HARLO_SCRIPT_TOOL, "harlo-script", {"--help", "--version", "--  "}},
  };
  for (const auto& p : programs) {
    const ProgramRun version = run(p.program, "--version");
    EXPECT_EQ(version.status, 0) << p.name;
    EXPECT_EQ(version.out, std::string(p.name) + " " + HARLO_PROJECT_VERSION + "\n");
    const ProgramRun help = run(p.program, "--help");
    EXPECT_EQ(help.status, 0) << p.name;
    for (const std::string& option : p.options)
      EXPECT_NE(help.out.find(option), std::string::npos) << p.name << " --help does not list " << option;
  }
}

}  // namespace
}  // namespace harlo
