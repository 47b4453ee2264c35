// The project build of a game of 1,000 pictures: made again after one picture
// changed, against the full build of the same project in the same run. The
// pictures are 640 x 300 drawn backgrounds saved as JPEG; the counter shows
// how large the archive ga comes out.
//
//   project_bench [--benchmark_repetitions=3]
//
// The project is written once into a temporary folder and removed at the end.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/ratio_reporter.h"
#include "platform/core/files.h"
#include "project/project_build.h"
#include "tests/project/picture_files.h"

namespace harlo {
namespace {

namespace fs = std::filesystem;

constexpr int pictureCount = 1000;

// A drawn background: a sky from blue to pale, hills whose outline the seed
// moves, a house of flat colours, and a little grain, saved as JPEG at
// quality 90 (whose blocks add grain of their own).
std::vector<uint8_t> jpegPicture(int seed) {
  const int w = 640, h = 300;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + 1;
  const int houseX = 60 + seed * 53 % 460, houseY = 150 + seed * 31 % 80;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = static_cast<int>(noise >> 30);
      int r = 80 + y / 3, g = 120 + y / 3, b = 220 - y / 6;
      const int hill = 190 + static_cast<int>(30 * std::sin((x + seed * 17) / 70.0) + 12 * std::sin((x + seed) / 23.0));
      if (y > hill) r = 60 + (y - hill) / 2, g = 140 - (y - hill) / 3, b = 50;
      if (x >= houseX && x < houseX + 90 && y >= houseY && y < houseY + 60) r = 200, g = 180, b = 150;
      if (x >= houseX + 35 && x < houseX + 55 && y >= houseY + 25 && y < houseY + 60) r = 90, g = 50, b = 30;
      uint8_t* p = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
      p[0] = static_cast<uint8_t>(r + grain), p[1] = static_cast<uint8_t>(g + grain), p[2] = static_cast<uint8_t>(b + grain);
    }
  return test::jpegFromRgb(w, h, rgb, 90);
}

struct BenchProject {
  fs::path folder;
  BenchProject() {
    char pattern[] = "/tmp/harlo-project-bench-XXXXXX";
    folder = ::mkdtemp(pattern) ? pattern : "/tmp/harlo-project-bench";
    fs::create_directories(folder / "pictures");
    std::string script;
    for (int i = 0; i < pictureCount; ++i) {
      const std::string name = "bg" + std::to_string(i);
      const std::vector<uint8_t> jpeg = jpegPicture(i);
      replaceFile((folder / "pictures" / (name + ".jpg")).string(), jpeg.data(), jpeg.size());
      script += "#back " + name + "\n@\n" + name + "\n.\n";
    }
    replaceFile((folder / "script.txt").string(), script.data(), script.size());
  }
  ~BenchProject() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

BenchProject& project() {
  static BenchProject made;
  return made;
}

void fullBuild(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(project().folder / "game");
    state.ResumeTiming();
    const BuildResult result = buildProject({.project = project().folder.string()});
    if (!result.built || result.membersMade != pictureCount) state.SkipWithError("the full build failed");
  }
}

void rebuildAfterOneChange(benchmark::State& state) {
  if (!fs::exists(project().folder / "game" / "ga")) buildProject({.project = project().folder.string()});
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Another picture each time, with new content and a later time stamp.
    const fs::path picture = project().folder / "pictures" / ("bg" + std::to_string(round * 37 % pictureCount) + ".jpg");
    const std::vector<uint8_t> jpeg = jpegPicture(pictureCount + round++);
    replaceFile(picture.string(), jpeg.data(), jpeg.size());
    fs::last_write_time(picture, fs::last_write_time(picture) + std::chrono::seconds(round));
    state.ResumeTiming();
    const BuildResult result = buildProject({.project = project().folder.string()});
    if (!result.built || result.membersMade != 1) state.SkipWithError("the rebuild made more than the change");
    state.counters["archive MiB"] = static_cast<double>(fs::file_size(project().folder / "game" / "ga")) / (1 << 20);
  }
}

BENCHMARK(fullBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(rebuildAfterOneChange)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace harlo

int main(int argc, char** argv) {
  return harlo::bench::runBenchmarksWithRatios(argc, argv, [](harlo::bench::RatioReporter& reporter) {
    reporter.printRatio("rebuildAfterOneChange/iterations:5/real_time", "fullBuild/iterations:1/real_time", 0.1);
    if (reporter.has("rebuildAfterOneChange/iterations:5/real_time"))
      std::printf("%-72s = %6.3f s  (limit 1.00)\n", "rebuild after one change",
                  reporter.median("rebuildAfterOneChange/iterations:5/real_time"));
  });
}
