// The label index at scale. Read as ratios within one run:
// - LabelScan/1M against ByteWalk/1M: indexing a script of a million labels
//   against only reading the same number of bytes through the reader; and
//   LabelScan/16K against LabelScan/1M in bytes per second: the scan is linear.
// - Jump among 1M labels against Jump among 16: a jump must not grow with the
//   number of labels.
// - StepThroughCommands against ByteWalkOfCommands, the same script read once
//   through the reader: the stepper's speed per byte (aim: at least 0.7);
//   StepThroughMessages the same for message blocks of Japanese text.
// Run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// on a shared machine: the figures at the end are ratios of medians.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/common/ratio_reporter.h"

#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"

namespace {

using namespace harlo;

std::string labelScript(int count) {
  std::string script;
  for (int i = 0; i < count; ++i) script += "#label L" + std::to_string(i) + "\n";
  return script;
}

void open(const std::string& script) {
  openScriptBytes(reinterpret_cast<const uint8_t*>(script.data()), script.size(), ScriptCoding::plain);
}

void LabelScan(benchmark::State& state) {
  const std::string script = labelScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    open(script);
    benchmark::DoNotOptimize(labelCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
  closeScript();
}
BENCHMARK(LabelScan)->Arg(1 << 14)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The reference: every byte of the script read once through the reader.
void walk(benchmark::State& state, const std::string& script) {
  open(script);
  for (auto _ : state) {
    setScriptPosition(0);
    int sum = 0;
    for (int b = readScriptByte(); b >= 0; b = readScriptByte()) sum += b;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
  closeScript();
}

// The reference of the label scan: the same bytes, no '#'.
void ByteWalk(benchmark::State& state) {
  walk(state, std::string(labelScript(static_cast<int>(state.range(0))).size(), 'x'));
}
BENCHMARK(ByteWalk)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void Jump(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  open(labelScript(count));
  const std::string names[] = {"L0", "L" + std::to_string(count / 2), "L" + std::to_string(count - 1)};
  size_t i = 0;
  for (auto _ : state) {
    jumpToLabel(names[i++ % 3].c_str());
    benchmark::DoNotOptimize(scriptPosition());
  }
  closeScript();
}
BENCHMARK(Jump)->Arg(16)->Arg(1 << 20);

std::string commandsScript() {
  std::string script;
  while (script.size() < (1u << 20)) script += "#frame picture01\n#flag 3+1\n; comment\n";
  return script + "@end.";
}

// Message blocks of six rows of Shift-JIS text, each stepped as its own stop.
std::string messagesScript() {
  const std::string row =
      "\x8d\xa1\x93\xfa\x82\xcd\x92\xa9\x82\xa9\x82\xe7\x89\x4a\x82\xaa\x8d\x7e\x82\xc1\x82\xc4\x82\xa2\x82\xc4\n";
  std::string script;
  while (script.size() < (1u << 20))
    script += "@" + row + row + row + row + row + row.substr(0, row.size() - 1) + ".\n";
  return script;
}

void ByteWalkOfCommands(benchmark::State& state) { walk(state, commandsScript()); }
BENCHMARK(ByteWalkOfCommands)->Unit(benchmark::kMillisecond);

void ByteWalkOfMessages(benchmark::State& state) { walk(state, messagesScript()); }
BENCHMARK(ByteWalkOfMessages)->Unit(benchmark::kMillisecond);

void StepThroughCommands(benchmark::State& state) {
  const std::string script = commandsScript();
  open(script);
  for (auto _ : state) {
    resetSceneState();
    setScriptPosition(0);
    stepScript();
    benchmark::DoNotOptimize(getMessageCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
  closeScript();
}
BENCHMARK(StepThroughCommands)->Unit(benchmark::kMillisecond);

void StepThroughMessages(benchmark::State& state) {
  const std::string script = messagesScript();
  open(script);
  for (auto _ : state) {
    resetSceneState();
    setScriptPosition(0);
    while (!scriptAtEnd()) stepScript();
    benchmark::DoNotOptimize(getMessageCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
  closeScript();
}
BENCHMARK(StepThroughMessages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return harlo::bench::runBenchmarksWithRatios(argc, argv, [](harlo::bench::RatioReporter& reporter) {
    reporter.printSpeed("StepThroughCommands", "ByteWalkOfCommands", 0.7);
    reporter.printSpeed("StepThroughMessages", "ByteWalkOfMessages", 0.7);
    reporter.printRatio("Jump/1048576", "Jump/16", 2);
  });
}
