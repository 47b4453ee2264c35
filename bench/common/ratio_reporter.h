#pragma once
// The console reporter of our benchmarks, which also keeps every repetition's
// time per iteration so that a figure is read against its reference as a ratio
// of medians from the same run: on a machine shared with other work, run with
// --benchmark_repetitions (and --benchmark_enable_random_interleaving=true),
// and the medians stand still where single runs jump.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace harlo::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || run.error_occurred) continue;
      seconds_[run.benchmark_name()].push_back(run.GetAdjustedRealTime() /
                                               benchmark::GetTimeUnitMultiplier(run.time_unit));
      for (const auto& [counter, value] : run.counters)
        counters_[run.benchmark_name() + "." + counter].push_back(value);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  bool has(const std::string& name) const { return seconds_.count(name) != 0; }

  // The median seconds per iteration over the repetitions; 0 when not measured.
  double median(const std::string& name) {
    auto found = seconds_.find(name);
    if (found == seconds_.end()) return 0;
    std::vector<double>& times = found->second;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }

  // A ratio a benchmark measured itself, as its counter `counter` (the median
  // over the repetitions), which should stay at or below `limit`.
  void printCounterRatio(const std::string& figure, const std::string& counter, const std::string& what, double limit) {
    auto found = counters_.find(figure + "." + counter);
    if (found == counters_.end()) return;
    std::vector<double>& values = found->second;
    std::sort(values.begin(), values.end());
    const double ratio = values[values.size() / 2];
    print(what, ratio, ratio <= limit ? " ok" : " OVER", "limit", limit);
  }

  // figure / reference, which should stay at or below `limit` (0: no aim).
  void printRatio(const std::string& figure, const std::string& reference, double limit) {
    if (!has(figure) || !has(reference)) return;
    const double ratio = median(figure) / median(reference);
    print(figure + " / " + reference, ratio, limit > 0 ? (ratio <= limit ? " ok" : " OVER") : "", "limit", limit);
  }

  // How fast the figure runs beside its reference (reference time / figure
  // time, for the same work), which should stay at or above `floor`.
  void printSpeed(const std::string& figure, const std::string& reference, double floor) {
    if (!has(figure) || !has(reference)) return;
    const double speed = median(reference) / median(figure);
    print("speed of " + figure + " against " + reference, speed, speed >= floor ? " ok" : " UNDER", "floor", floor);
  }

 private:
  static void print(const std::string& what, double value, const char* verdict, const char* bound, double limit) {
    if (limit > 0)
      std::printf("%-72s = %6.2f  (%s %.2f)%s\n", what.c_str(), value, bound, limit, verdict);
    else
      std::printf("%-72s = %6.2f  (no aim)\n", what.c_str(), value);
  }

  std::map<std::string, std::vector<double>> seconds_;
  std::map<std::string, std::vector<double>> counters_;  // "benchmark.counter"
};

// The main of a benchmark program: runs the benchmarks the command line asks
// for, then, after a blank line, `ratios(reporter)` prints the figures beside
// their references.
template <class Ratios>
int runBenchmarksWithRatios(int argc, char** argv, Ratios ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  ratios(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace harlo::bench
