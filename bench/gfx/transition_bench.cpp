// The copying transitions (line, block, micro, slant, sleet) on 640 x 480,
// every effect step of one transition, beside the reference: a plain copy of
// exactly the pixels those steps change, as runs of bytes (one memcpy per run of
// neighbouring pixels in a row), from a list made before the timing starts.
// gfx_bench prints the ratio of each kind (aim: within 2x).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/surface.h"
#include "gfx/transitions.h"

namespace harlo {
namespace {

struct Run {
  size_t offset;  // byte offset in both buffers (the surfaces have one size)
  size_t bytes;
};

struct Screens {
  Surface* source = createSurface(640, 480);
  Surface* destination = createSurface(640, 480);
  size_t bytes() const { return static_cast<size_t>(source->stride) * source->height * 3; }
  ~Screens() {
    resetTransitionEngine();
    destroySurface(source);
    destroySurface(destination);
  }
};

void runStep(int c) {
  transitionEngine().counter = c;
  stepTransition();
}

// The runs of bytes that step c of the kind changes: the destination starts
// all 0 under a source of all 1, so every byte the step copies shows.
std::vector<Run> changedRuns(int kind, int c) {
  Screens s;
  std::memset(s.source->pixels, 1, s.bytes());
  startTransition(s.source, s.destination, kind);
  runStep(c);
  std::vector<Run> runs;
  const uint8_t* d = s.destination->pixels;
  for (size_t i = 0; i < s.bytes();) {
    if (d[i] == 0) {
      ++i;
      continue;
    }
    size_t end = i;
    // A run stops at the end of a buffer row, as a row copy would.
    const size_t rowEnd = (i / (s.source->stride * 3) + 1) * s.source->stride * 3;
    while (end < rowEnd && d[end] != 0) ++end;
    runs.push_back({i, end - i});
    i = end;
  }
  return runs;
}

int lastStep(int kind) { return kind == 2 ? 20 : kind == 4 ? 10 : 16; }

void BM_TransitionSteps(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  Screens s;
  std::memset(s.source->pixels, 9, s.bytes());
  startTransition(s.source, s.destination, kind);
  for (auto _ : state) {
    for (int c = 0; c <= lastStep(kind); ++c) runStep(c);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TransitionSteps)->ArgName("kind")->DenseRange(2, 6);

void BM_CopyChangedRuns(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  std::vector<Run> runs;
  for (int c = 0; c <= lastStep(kind); ++c)
    for (const Run& r : changedRuns(kind, c)) runs.push_back(r);
  Screens s;
  std::memset(s.source->pixels, 9, s.bytes());
  const uint8_t* from = s.source->pixels;
  uint8_t* to = s.destination->pixels;
  for (auto _ : state) {
    for (const Run& r : runs) std::memcpy(to + r.offset, from + r.offset, r.bytes);
    benchmark::ClobberMemory();
  }
  state.counters["runs"] = static_cast<double>(runs.size());
}
BENCHMARK(BM_CopyChangedRuns)->ArgName("kind")->DenseRange(2, 6);

}  // namespace
}  // namespace harlo
