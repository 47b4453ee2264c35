// The reading layer's costs, each beside a reference timed in the same
// iteration, so that the ratio is read from one run (counters *_ms, *_us and
// the ratio; the benchmark's own time is the figure's):
//   skip       from the demo's start to the story's first choice with Ctrl held
//              (the layer's Spaces, the timers eight times faster), against
//              pressing Space there as fast as the runner allows (each press
//              as soon as the game takes it)
//   history    one frame of an open history of 300 pages scrolled by a page:
//              the darkened copy and the visible pages drawn (aim: under 2 ms),
//              against one copy of the 640 x 480 picture
//   closed     one Space step of a game through the layer with its history
//              closed (the page kept, the seen text marked), against the same
//              step through the window procedure alone
//   way back   one Space step through the layer, which keeps the stop's record
//              for the way back, against the same step with the record not
//              kept
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "scene/presenter_resources.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "shell/headless_runner.h"
#include "shell/reader/message_history.h"
#include "shell/reader/rollback.h"
#include "shell/window_procedure.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void run(const std::string& replay) {
  std::vector<ReplayStep> steps;
  std::string error;
  if (!parseReplay(replay, "bench", steps, error)) std::abort();
  for (const ReplayStep& step : steps) runReplayStep(step, "bench", error);
}

// The demo in a folder of its own, played from its start each time.
struct DemoFolder {
  test::TempGameDir dir;
  DemoFolder() {
    for (const char* file : {"ta", "ga", "wa", "fa"}) fs::copy_file(fs::path(HARLO_DEMO_GAME) / file, file);
  }
};

// By hand: the title's Space, はじめから, the prologue's decision key, the
// hill's five messages. Each wait only lets a transition end (keys are not
// taken during one) or the prompt come.
const char* const bySpace =
    "wait 900\nkey space\nkey down\nkey enter\nwait 900\nkey enter\n"
    "key space\nkey space\nkey space\nkey space\nkey space\n";
// Skipping: it stops at the title's choice and at the prologue's prompt by
// itself; the waits are the virtual time it may take, far more than it needs.
const char* const bySkip = "hold ctrl\nwait 5000\nkey down\nkey enter\nwait 5000\nkey enter\nwait 5000\n";

void BM_SkipToTheFirstChoice(benchmark::State& state) {
  DemoFolder demo;
  double skip = 0, space = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    startHeadless(demo.dir.path());
    run(bySpace);
    if (getChoiceCount() != 2) state.SkipWithError("Space did not reach the choice");
    finishHeadless();
    space += since(start);
    start = Clock::now();
    startHeadless(demo.dir.path());
    run(bySkip);
    if (getChoiceCount() != 2) state.SkipWithError("skip did not reach the choice");
    finishHeadless();
    const double s = since(start);
    skip += s;
    state.SetIterationTime(s);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["skip_ms"] = skip / n * 1e3;
  state.counters["space_ms"] = space / n * 1e3;
  state.counters["skip_over_space"] = skip / space;
}
BENCHMARK(BM_SkipToTheFirstChoice)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HistoryFrameOf300Pages(benchmark::State& state) {
  Surface* picture = createSurface(screenWidth, screenHeight);
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; x += 7) setPixel(picture, x, y, x / 3, y / 2, (x + y) / 5);
  Surface* copy = createSurface(screenWidth, screenHeight);
  // 300 pages of two or three rows of full-width text.
  resetSceneState();
  resetMessageHistory();
  const std::string row = test::shiftJis("「鐘が止まったわけ、知りたいでしょ？」");
  for (int i = 0; i < 300; ++i) {
    SceneState& s = sceneState();
    s.messageCount = 2 + i % 2;
    for (int r = 0; r < s.messageCount; ++r) std::snprintf(s.messageLines[r], messageRowSize, "%s", row.c_str());
    addShownPage(false);
  }
  openHistory();
  const size_t bytes = static_cast<size_t>(picture->stride) * 3 * screenHeight;
  double frames = 0, copies = 0;
  int direction = 1;
  for (auto _ : state) {
    auto start = Clock::now();
    const int before = messageHistory().scroll;
    if (!scrollHistory(direction) || messageHistory().scroll == before) direction = -direction;
    benchmark::DoNotOptimize(drawHistory(picture));
    const double f = since(start);
    frames += f;
    start = Clock::now();
    std::memcpy(copy->pixels, picture->pixels, bytes);
    benchmark::ClobberMemory();
    copies += since(start);
    state.SetIterationTime(f);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frames / n * 1e6;
  state.counters["copy_us"] = copies / n * 1e6;
  state.counters["frame_over_copy"] = frames / copies;
  resetMessageHistory();
  destroySurface(picture);
  destroySurface(copy);
}
BENCHMARK(BM_HistoryFrameOf300Pages)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Three messages round and round (a block ends at a row that ends in '.'),
// each pass counting in flag 1.
const char* const loopingScript = "#label a\n#flag 1+1\n@一行目の文。.\n@二行目の文、\nその続き。.\n@三つ目。.\n#jamp a\n";

void BM_StepWithTheHistoryClosed(benchmark::State& state) {
  test::TempGameDir dir;
  test::writeScript(test::shiftJis(loopingScript));
  startHeadless(dir.path());
  double layer = 0, bare = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    headlessKey(32);
    const double l = since(start);
    layer += l;
    start = Clock::now();
    windowKeyDown(32);
    messageDispatched();
    runIdleTick();
    bare += since(start);
    state.SetIterationTime(l);
  }
  if (messageHistory().pages.empty()) state.SkipWithError("no stop was shown");
  finishHeadless();
  const double n = static_cast<double>(state.iterations());
  state.counters["layer_us"] = layer / n * 1e6;
  state.counters["bare_us"] = bare / n * 1e6;
  state.counters["layer_over_bare"] = layer / bare;
}
BENCHMARK(BM_StepWithTheHistoryClosed)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StepKeepingTheWayBack(benchmark::State& state) {
  test::TempGameDir dir;
  test::writeScript(test::shiftJis(loopingScript));
  startHeadless(dir.path());
  double kept = 0, without = 0;
  for (auto _ : state) {
    rollback().keeping = true;
    auto start = Clock::now();
    headlessKey(32);
    const double k = since(start);
    kept += k;
    rollback().keeping = false;
    start = Clock::now();
    headlessKey(32);
    without += since(start);
    state.SetIterationTime(k);
  }
  rollback().keeping = true;
  if (flagArray().flags[1] == 0) state.SkipWithError("the script did not step");
  if (rollback().count != rollbackStopLimit && state.iterations() >= rollbackStopLimit)
    state.SkipWithError("the stops were not kept");
  finishHeadless();
  const double n = static_cast<double>(state.iterations());
  state.counters["kept_us"] = kept / n * 1e6;
  state.counters["without_us"] = without / n * 1e6;
  state.counters["kept_over_without"] = kept / without;
}
BENCHMARK(BM_StepKeepingTheWayBack)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace harlo

BENCHMARK_MAIN();
