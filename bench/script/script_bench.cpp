// The label index at scale. Read as ratios within one run:
// - LabelScan/1M against ByteWalk/1M: indexing a script of a million labels
//   against only reading the same number of bytes through the reader; and
//   LabelScan/16K against LabelScan/1M in bytes per second: the scan is linear.
// - Jump among 1M labels against Jump among 16: a jump must not grow with the
//   number of labels.
// - StepThroughCommands against ByteWalk: the stepper's cost per byte.
#include <benchmark/benchmark.h>

#include <string>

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
  openScriptBytes(reinterpret_cast<const uint8_t*>(script.data()), script.size(), 0);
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

// The reference: the same bytes, no '#', read once through the reader.
void ByteWalk(benchmark::State& state) {
  const std::string script(labelScript(static_cast<int>(state.range(0))).size(), 'x');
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

void StepThroughCommands(benchmark::State& state) {
  std::string script;
  while (script.size() < (1u << 20)) script += "#frame picture01\n#flag 3+1\n; comment\n";
  script += "@end.";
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

}  // namespace
