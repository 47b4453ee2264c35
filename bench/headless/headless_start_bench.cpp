// The headless runner's start, measured as a whole process: `harlo --headless
// --replay EMPTY --out DIR GAME` on the demo, from posix_spawn to its exit,
// beside
//   - the same on a copy of the demo whose "wa" is empty: no music, so no MIDI
//     checker and no verdict to wait for (what the checker costs);
//   - a process that only execs /bin/true (what any process costs);
//   - with HARLO_BEFORE=PATH, the same run of another build of the player (an
//     older one), for the ratio against it    (aim: at most 0.5).
// Copies of the demo are made in a temporary folder; every run must exit 0.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/ratio_reporter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Folders {
  fs::path root, demo, withoutMusic, replay, out;
};

const Folders& folders() {
  static const Folders made = [] {
    Folders f;
    f.root = fs::temp_directory_path() / ("harlo-headless-start-" + std::to_string(::getpid()));
    f.demo = f.root / "demo";
    f.withoutMusic = f.root / "without-music";
    f.replay = f.root / "empty-replay";
    f.out = f.root / "out";
    fs::create_directories(f.out);
    fs::copy(HARLO_DEMO_GAME, f.demo, fs::copy_options::recursive);
    fs::copy(HARLO_DEMO_GAME, f.withoutMusic, fs::copy_options::recursive);
    std::ofstream(f.withoutMusic / "wa", std::ios::trunc);
    std::ofstream(f.replay, std::ios::trunc);
    return f;
  }();
  return made;
}

// Runs the program to its end; false unless it exited with 0.
bool runToEnd(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void runHeadless(benchmark::State& state, const std::string& program, const fs::path& game) {
  const Folders& f = folders();
  const std::vector<std::string> words = {program, "--headless", "--replay", f.replay, "--out", f.out, game};
  for (auto _ : state)
    if (!runToEnd(words)) state.SkipWithError("the runner failed");
}

void BM_HeadlessDemo(benchmark::State& state) { runHeadless(state, HARLO_PROGRAM, folders().demo); }
void BM_HeadlessWithoutMusic(benchmark::State& state) { runHeadless(state, HARLO_PROGRAM, folders().withoutMusic); }
void BM_HeadlessDemoBefore(benchmark::State& state) {
  const char* before = std::getenv("HARLO_BEFORE");
  if (!before || !*before) {
    state.SkipWithError("HARLO_BEFORE names no program");
    return;
  }
  runHeadless(state, before, folders().demo);
}
void BM_BinTrue(benchmark::State& state) {
  for (auto _ : state)
    if (!runToEnd({"/bin/true"})) state.SkipWithError("/bin/true failed");
}
BENCHMARK(BM_HeadlessDemo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessWithoutMusic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessDemoBefore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BinTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return harlo::bench::runBenchmarksWithRatios(argc, argv, [](harlo::bench::RatioReporter& reporter) {
    reporter.printRatio("BM_HeadlessDemo/real_time", "BM_HeadlessDemoBefore/real_time", 0.5);
    reporter.printRatio("BM_HeadlessDemo/real_time", "BM_HeadlessWithoutMusic/real_time", 0);
    reporter.printRatio("BM_HeadlessDemo/real_time", "BM_BinTrue/real_time", 0);
    reporter.printRatio("BM_HeadlessWithoutMusic/real_time", "BM_BinTrue/real_time", 0);
    std::error_code ignored;
    fs::remove_all(folders().root, ignored);
  });
}
