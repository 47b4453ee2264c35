#pragma once
// A console reporter that also keeps, per benchmark, the real time of one
// iteration in seconds and its "bytes" counter, so that a program can print its
// ratios after the table. With --benchmark_repetitions the median stands for
// the benchmark.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace harlo {

class RunTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Iteration && seconds.count(name)) continue;
      seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const auto counter = run.counters.find("bytes");
      if (counter != run.counters.end()) bytes[name] = counter->second;
    }
  }
  std::map<std::string, double> seconds;
  std::map<std::string, double> bytes;
};

}  // namespace harlo
