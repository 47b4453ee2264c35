// Graphics figures, each beside its reference in the same run; the ratios are
// printed at the end.
//   alpha step over 640 x 480        vs memcpy of the same 921,600 bytes (aim: within 2.5x)
//   blitKeyed of 320 x 300           vs blit of the same rectangle          (aim: within 2.5x)
//     both once for every set of row loops the processor runs, side by side
//     (HARLO_ROW_KERNELS=portable|sse2|avx2|avx512 measures that set alone);
//     blitKeyed also over a checkered layer, the loops' worst case (no aim)
//   the copying transitions' steps   vs copying the pixels they change     (aim: within 2x;
//                                                                            transition_bench.cpp)
//   loadBitmap of a 640 x 480 member vs inflating the same member alone     (aim: within 2x)
//   drawText of a 19-character Japanese row, warm: the time itself            (aim: under 50 us)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "archive/member_stream.h"
#include "bench/common/ratio_reporter.h"
#include "gfx/bitmap_loader.h"
#include "gfx/pixel_rows.h"
#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

void fill(Surface* s, int seed) {
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) setPixel(s, x, y, x + seed, y * 3 + seed, (x ^ y) + seed);
}

void BM_Memcpy921600(benchmark::State& state) {
  std::vector<uint8_t> from(921600, 7), to(921600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy921600);

const char* const kKernelNames[] = {"portable", "sse2", "avx2", "avx512"};

// Runs `body` with the row loops of one set, and names that set in the results.
class WithKernels {
 public:
  WithKernels(benchmark::State& state, RowKernels kernels) : previous_(activeRowKernels()) {
    useRowKernels(kernels);
    state.SetLabel(kKernelNames[static_cast<int>(activeRowKernels())]);
  }
  ~WithKernels() { useRowKernels(previous_); }

 private:
  RowKernels previous_;
};

void alphaStep640x480(benchmark::State& state, RowKernels kernels) {
  WithKernels with(state, kernels);
  Surface* source = createSurface(640, 480);
  Surface* destination = createSurface(640, 480);
  fill(source, 1);
  fill(destination, 90);
  startTransition(source, destination, 1);
  for (auto _ : state) {
    transitionEngine().counter = 0;  // the first step: the division by 5
    stepTransition();
    benchmark::ClobberMemory();
  }
  resetTransitionEngine();
  destroySurface(source);
  destroySurface(destination);
}

// A character over the right half: a figure on a key-coloured background.
Surface* characterLayer() {
  Surface* layer = createSurface(640, 300);
  fill(layer, 3);
  fillRect(layer, 320, 0, 320, 300, 0, 255, 0);
  for (int y = 20; y < 300; ++y)
    for (int x = 400 + y / 10; x < 560 - y / 10; ++x) setPixel(layer, x, y, x, y, 77);
  return layer;
}

void BM_Blit320x300(benchmark::State& state) {
  Surface* layer = characterLayer();
  Surface* stage = createSurface(640, 480);
  for (auto _ : state) {
    blit(stage, layer, 320, 0, 320, 0, 320, 300);
    benchmark::ClobberMemory();
  }
  destroySurface(layer);
  destroySurface(stage);
}
BENCHMARK(BM_Blit320x300);

// The worst case for the loops' shortcut over runs: key and figure pixels
// alternate, so no block is all of one kind.
Surface* checkeredLayer() {
  Surface* layer = characterLayer();
  for (int y = 0; y < 300; ++y)
    for (int x = 320 + y % 2; x < 640; x += 2) setPixel(layer, x, y, 0, 255, 0);
  return layer;
}

void blitKeyed320x300(benchmark::State& state, RowKernels kernels, Surface* (*picture)()) {
  WithKernels with(state, kernels);
  Surface* layer = picture();
  Surface* stage = createSurface(640, 480);
  for (auto _ : state) {
    blitKeyed(stage, layer, 320, 0, 320, 0, 320, 300);
    benchmark::ClobberMemory();
  }
  destroySurface(layer);
  destroySurface(stage);
}

// A 640 x 480 picture that compresses about as well as a drawn background.
struct PictureArchive {
  test::TempGameDir dir;
  MemberStream* stream = nullptr;
  PictureArchive() {
    const test::Bytes bmp = test::makeBmp(640, 480, [](int x, int y) {
      const uint32_t noise = (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) >> 29;
      return test::Rgb{static_cast<uint8_t>(x / 3 + noise), static_cast<uint8_t>(y / 2 + noise),
                       static_cast<uint8_t>((x + y) / 5)};
    });
    test::writeTestArchive("ga", {{"bg.bmp", bmp}});
    stream = openStream("ga");
  }
  ~PictureArchive() { closeStream(stream); }
};

void BM_InflateMember640x480(benchmark::State& state) {
  PictureArchive archive;
  std::vector<uint8_t> bytes(54 + 640 * 480 * 3);
  for (auto _ : state) {
    openMember(archive.stream, "bg.bmp");
    readBytes(archive.stream, bytes.data(), static_cast<int>(bytes.size()), static_cast<int>(bytes.size()));
    closeMember(archive.stream);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_InflateMember640x480);

void BM_LoadBitmap640x480(benchmark::State& state) {
  PictureArchive archive;
  Surface* surface = createSurface(640, 480);
  for (auto _ : state) {
    openMember(archive.stream, "bg.bmp");
    loadBitmap(surface, 0, 0, archive.stream);
    closeMember(archive.stream);
    benchmark::ClobberMemory();
  }
  destroySurface(surface);
}
BENCHMARK(BM_LoadBitmap640x480);

void BM_DrawTextJapaneseRow(benchmark::State& state) {
  Surface* screen = createSurface(640, 480);
  selectFont(screen, 22);
  const std::string row = test::shiftJis("今日は朝から雨が降っていて、外は寒い。");
  drawText(screen, row.c_str(), 100, 330, 440);  // warm the glyph cache
  for (auto _ : state) {
    drawText(screen, row.c_str(), 100, 330, 440);
    benchmark::ClobberMemory();
  }
  state.counters["characters"] = static_cast<double>(row.size() / 2);
  releaseFont(screen);
  destroySurface(screen);
}
BENCHMARK(BM_DrawTextJapaneseRow);

}  // namespace
}  // namespace harlo

// HARLO_ROW_KERNELS=portable|sse2|avx2|avx512 measures that set of row loops
// alone; otherwise every set the processor runs is measured, best last.
int main(int argc, char** argv) {
  using namespace harlo;
  benchmark::Initialize(&argc, argv);
  std::vector<RowKernels> sets;
  const char* wanted = std::getenv("HARLO_ROW_KERNELS");
  for (int k = 0; k < 4; ++k) {
    const auto kernels = static_cast<RowKernels>(k);
    if (wanted && std::strcmp(wanted, kKernelNames[k]) != 0) continue;
    if (!useRowKernels(kernels)) {
      if (wanted) std::printf("%s cannot run here\n", wanted);
      continue;
    }
    sets.push_back(kernels);
  }
  useRowKernels(sets.empty() ? bestRowKernels() : sets.back());
  for (RowKernels kernels : sets) {
    const std::string name = kKernelNames[static_cast<int>(kernels)];
    benchmark::RegisterBenchmark(("BM_AlphaStep640x480/" + name).c_str(), alphaStep640x480, kernels);
    benchmark::RegisterBenchmark(("BM_BlitKeyed320x300/" + name).c_str(), blitKeyed320x300, kernels, characterLayer);
    benchmark::RegisterBenchmark(("BM_BlitKeyedCheckered320x300/" + name).c_str(), blitKeyed320x300, kernels,
                                 checkeredLayer);
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nrow loops measured: ");
  for (RowKernels kernels : sets) std::printf("%s ", kKernelNames[static_cast<int>(kernels)]);
  std::printf("(the engine's choice here: %s; the other figures ran with %s)\n",
              kKernelNames[static_cast<int>(bestRowKernels())], kKernelNames[static_cast<int>(activeRowKernels())]);
  for (RowKernels kernels : sets) {
    const std::string name = kKernelNames[static_cast<int>(kernels)];
    reporter.printRatio("BM_AlphaStep640x480/" + name, "BM_Memcpy921600", 2.5);
    reporter.printRatio("BM_BlitKeyed320x300/" + name, "BM_Blit320x300", 2.5);
    reporter.printRatio("BM_BlitKeyedCheckered320x300/" + name, "BM_Blit320x300", 0);
  }
  for (int kind = 2; kind <= 6; ++kind)
    reporter.printRatio("BM_TransitionSteps/kind:" + std::to_string(kind),
                        "BM_CopyChangedRuns/kind:" + std::to_string(kind), 2);
  reporter.printRatio("BM_LoadBitmap640x480", "BM_InflateMember640x480", 2);
  benchmark::Shutdown();
  return 0;
}
