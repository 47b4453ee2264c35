// The picture bomb against an ordinary picture, in one run: a 1 MB member whose
// header claims 30000 x 30000 pixels and whose rows are a gigabyte of zeros,
// opened and handed to loadBitmap (which refuses it after its headers), against
// opening and loading a 640 x 480 picture. The goal is the refusal in under
// 50 ms; the ratio says what it costs beside a picture a game really shows.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/member_stream.h"
#include "bench/common/run_times.h"
#include "gfx/bitmap_loader.h"
#include "gfx/surface.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

std::string folder;

// A gzip member of a BMP header claiming `width` x `height` followed by `zeros`
// zero bytes, compressed a block at a time so that the gigabyte is never held.
std::vector<uint8_t> bombMember(int32_t width, int32_t height, int64_t zeros) {
  std::vector<uint8_t> header(54, 0);
  header[0] = 'B', header[1] = 'M';
  for (int i = 0; i < 4; ++i) {
    header[18 + i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (8 * i));
    header[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * i));
  }
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();  // gzip wrapper
  std::vector<uint8_t> out;
  std::vector<uint8_t> buffer(1 << 16);
  const std::vector<uint8_t> block(1 << 20, 0);
  auto feed = [&](const uint8_t* data, size_t size, int flush) {
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
    } while (z.avail_out == 0);
  };
  feed(header.data(), header.size(), Z_NO_FLUSH);
  for (int64_t done = 0; done < zeros; done += static_cast<int64_t>(block.size())) feed(block.data(), block.size(), Z_NO_FLUSH);
  feed(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  return out;
}

void makeFixture() {
  char pattern[] = "/tmp/harlo-bitmap-bench-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  folder = pattern;
  const std::vector<uint8_t> picture = test::makeBmp(640, 480, [](int x, int y) {
    return test::Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y)};
  });
  const std::vector<uint8_t> image =
      tarImage({{"bomb", bombMember(30000, 30000, int64_t{1} << 30)}, {"picture", gzipCompress(picture)}});
  FILE* out = std::fopen((folder + "/ga").c_str(), "wb");
  if (!out || std::fwrite(image.data(), 1, image.size(), out) != image.size()) std::abort();
  std::fclose(out);
}

void load(benchmark::State& state, const char* member, bool expected) {
  MemberStream* stream = openStream((folder + "/ga").c_str());
  Surface* surface = createSurface(640, 480);
  for (auto _ : state) {
    openMember(stream, member);
    if (loadBitmap(surface, 0, 0, stream) != expected) state.SkipWithError("unexpected result");
    closeMember(stream);
  }
  destroySurface(surface);
  closeStream(stream);
}

void BM_PictureBombRefused(benchmark::State& state) { load(state, "bomb", false); }
BENCHMARK(BM_PictureBombRefused)->Unit(benchmark::kMicrosecond);

void BM_Picture640x480Loaded(benchmark::State& state) { load(state, "picture", true); }
BENCHMARK(BM_Picture640x480Loaded)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace harlo

int main(int argc, char** argv) {
  using namespace harlo;
  benchmark::Initialize(&argc, argv);
  makeFixture();
  RunTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto bomb = reporter.seconds.find("BM_PictureBombRefused");
  const auto picture = reporter.seconds.find("BM_Picture640x480Loaded");
  if (bomb != reporter.seconds.end() && picture != reporter.seconds.end()) {
    std::printf("\n%-52s %10.3f ms  (goal < 50 ms)\n", "picture bomb (30000 x 30000, 1 MB member) refused in", bomb->second * 1e3);
    std::printf("%-52s %10.3f     (for comparison)\n", "refusal time / 640 x 480 load time", bomb->second / picture->second);
  }
  std::filesystem::remove_all(folder);
  benchmark::Shutdown();
  return 0;
}
