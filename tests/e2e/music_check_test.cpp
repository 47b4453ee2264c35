// The MIDI check through the real program: FluidSynth's trial runs in the
// checker program beside it, so the player itself never loads FluidSynth; and a
// player that finds no checker plays no music, says so once, and plays on.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

class MusicCheck : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    sourceFile("theme.mid", tinyMidi());
    pack("wa", {"theme.mid"});
    writeScript("#midi theme.mid\n@\nfirst\n.\n#midi stop\n#midi theme.mid\n@\nsecond\n.\n");
    writeFile("replay", "wait 100\nstate one\nkey space\nwait 100\nstate two\n");
  }
};

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The dynamic loader's log of every process of the run, one file each: the
// player's names no FluidSynth, the checker's does.
TEST_F(MusicCheck, TheTrialRunsOutsideThePlayer) {
  const std::string logs = dir.path() + "/loads";
  ::setenv("LD_DEBUG", "files", 1);
  ::setenv("LD_DEBUG_OUTPUT", logs.c_str(), 1);
  const int status = runProgram("--headless --replay replay --out out .");
  ::unsetenv("LD_DEBUG");
  ::unsetenv("LD_DEBUG_OUTPUT");
  ASSERT_EQ(status, 0) << error;
  EXPECT_EQ(state("one")["midi"]["playing"], 1);
  EXPECT_EQ(state("two")["midi"]["playing"], 1);

  int players = 0, checkers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().rfind("loads.", 0) != 0) continue;
    const std::string log = readText(entry.path());
    const bool fluidSynth = log.find("file=libfluidsynth") != std::string::npos;
    if (log.find("initialize program: " HARLO_PROGRAM "\n") != std::string::npos) {
      ++players;
      EXPECT_FALSE(fluidSynth) << "the player loaded FluidSynth";
    } else if (log.find("/harlo-midi-check\n") != std::string::npos) {
      ++checkers;
      EXPECT_TRUE(fluidSynth);
    }
  }
  EXPECT_EQ(players, 1);
  EXPECT_EQ(checkers, 1);  // one checker served both pieces
}

TEST_F(MusicCheck, WithoutTheCheckerNoMusicPlaysAndThePlayerSaysSoOnce) {
  std::filesystem::create_directory("alone");
  std::filesystem::copy_file(HARLO_PROGRAM, "alone/harlo");
  std::filesystem::permissions("alone/harlo", std::filesystem::perms::owner_all);
  ASSERT_EQ(runProgram("--headless --replay replay --out out .", "alone/harlo"), 0) << error;
  EXPECT_EQ(state("one")["midi"]["playing"], 0);
  EXPECT_EQ(state("two")["midi"]["playing"], 0);
  const std::string said = "harlo: no music: the MIDI checker does not start (harlo-midi-check is neither in ";
  const size_t first = error.find(said);
  EXPECT_NE(first, std::string::npos) << error;
  EXPECT_EQ(error.find(said, first + 1), std::string::npos) << error;
}

}  // namespace
}  // namespace harlo::test
