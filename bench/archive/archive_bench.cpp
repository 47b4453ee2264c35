// Archive reading against its references, in one run:
//   - a whole 8 MiB member read byte by byte (atEnd + readByte), and with
//     readBytes, against zlib inflating the same deflate data into one buffer;
//   - opening an archive of 20,000 members against `tar -tf` on the same file
//     (a child process, its output thrown away);
//   - findMember among 20,000 members against a plain scan of the entries.
// The ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "archive/archive_writer.h"
#include "archive/member_stream.h"

extern char** environ;

namespace harlo {
namespace {

constexpr size_t kMemberBytes = 8u << 20;
constexpr int kManyMembers = 20000;
const char* const kBigNames[3] = {"bgm.wav", "drawn.bmp", "flat.bmp"};

struct Fixture {
  std::string folder;
  std::string bigArchive;
  std::string manyArchive;
  std::vector<uint8_t> deflateData[3];  // the big members' deflate data, header stripped
  std::vector<std::string> names;    // of the many members, in a shuffled order
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Member contents of three kinds, from hard to easy for inflate:
//   0 a wave: 16-bit stereo PCM of a few tones with a little noise (about 1.2:1);
//   1 a drawn picture: 24-bit BMP-like rows of flat colour areas with gradients
//     and noisy edges (about 10:1);
//   2 a flat picture: large areas of one colour (over 100:1), where inflate
//     makes a byte in well under a nanosecond.
std::vector<uint8_t> memberBytes(size_t n, int kind) {
  std::vector<uint8_t> out(n);
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    const size_t pixel = i / 3, column = pixel % 640, row = (pixel / 640) % 480;
    const uint32_t noise = x >> 28;
    if (kind == 0) {
      const size_t frame = i / 4;
      const int sample = static_cast<int>(6000 * std::sin(frame * 0.031) + 3000 * std::sin(frame * 0.0077 + (i / 2 % 2)) +
                                          static_cast<int>(noise) * 40);
      out[i] = static_cast<uint8_t>(i % 2 == 0 ? sample & 0xFF : (sample >> 8) & 0xFF);
    } else if (kind == 1) {
      const size_t area = (column / 90 + (row / 70) * 3 + (column + row) / 200) % 7;
      const bool edge = column % 90 < 2 || row % 70 < 2;
      out[i] = static_cast<uint8_t>(area * 35 + (i % 3) * 50 + row / 16 + (edge ? noise * 8 : 0));
    } else {
      out[i] = static_cast<uint8_t>(((column / 80) * 30 + (row / 60) * 20 + (i % 3) * 40));
    }
  }
  return out;
}

void makeFixture() {
  Fixture& f = fixture();
  char pattern[] = "/tmp/harlo-archive-bench-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  f.folder = pattern;
  f.bigArchive = f.folder + "/wa";
  f.manyArchive = f.folder + "/ga";

  std::vector<ArchiveMember> bigMembers;
  for (int kind = 0; kind < 3; ++kind) {
    const std::vector<uint8_t> big = memberBytes(kMemberBytes, kind);
    const std::vector<uint8_t> member = gzipCompress(big);
    f.deflateData[kind].assign(member.begin() + 10, member.end() - 8);
    bigMembers.push_back({kBigNames[kind], big});
  }
  if (!writeArchive(f.bigArchive, bigMembers)) std::abort();

  std::vector<ArchiveMember> many;
  for (int i = 0; i < kManyMembers; ++i) {
    std::string name = "face" + std::to_string(i) + ".bmp";
    many.push_back({name, std::vector<uint8_t>(100 + (i * 37) % 900, static_cast<uint8_t>(i))});
    f.names.push_back(name);
  }
  if (!writeArchive(f.manyArchive, many)) std::abort();
  for (size_t i = f.names.size() - 1; i > 0; --i) std::swap(f.names[i], f.names[(i * 7919) % (i + 1)]);
}

void BM_InflateIntoOneBuffer(benchmark::State& state) {
  const Fixture& f = fixture();
  const std::vector<uint8_t>& data = f.deflateData[state.range(0)];
  std::vector<uint8_t> out(kMemberBytes);
  state.counters["ratio"] = static_cast<double>(kMemberBytes) / static_cast<double>(data.size());
  for (auto _ : state) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberBytes));
}
BENCHMARK(BM_InflateIntoOneBuffer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReadByteLoop(benchmark::State& state) {
  MemberStream* stream = openStream(fixture().bigArchive.c_str());
  for (auto _ : state) {
    openMember(stream, kBigNames[state.range(0)]);
    uint32_t sum = 0;
    size_t n = 0;
    while (!atEnd(stream)) {
      sum += static_cast<uint32_t>(readByte(stream));
      ++n;
    }
    closeMember(stream);
    if (n != kMemberBytes) state.SkipWithError("wrong length");
    benchmark::DoNotOptimize(sum);
  }
  closeStream(stream);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberBytes));
}
BENCHMARK(BM_ReadByteLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReadBytesRows(benchmark::State& state) {
  MemberStream* stream = openStream(fixture().bigArchive.c_str());
  std::vector<uint8_t> row(1920);
  for (auto _ : state) {
    openMember(stream, kBigNames[state.range(0)]);
    for (size_t done = 0; done < kMemberBytes; done += row.size())
      readBytes(stream, row.data(), static_cast<int>(row.size()), static_cast<int>(row.size()));
    closeMember(stream);
    benchmark::DoNotOptimize(row.data());
  }
  closeStream(stream);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberBytes));
}
BENCHMARK(BM_ReadBytesRows)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_OpenArchive(benchmark::State& state) {
  for (auto _ : state) {
    ArchiveIndex* index = openArchive(fixture().manyArchive.c_str());
    if (memberCount(index) != kManyMembers + 2) state.SkipWithError("wrong count");
    closeArchive(index);
  }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond);

void BM_TarList(benchmark::State& state) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string file = fixture().manyArchive;
  char tar[] = "tar", tf[] = "-tf";
  char* argv[] = {tar, tf, file.data(), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawnp(&child, "tar", &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot run tar");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("tar failed");
  }
  posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_TarList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindMember(benchmark::State& state) {
  const Fixture& f = fixture();
  ArchiveIndex* index = openArchive(f.manyArchive.c_str());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(findMember(index, f.names[i].c_str()));
    if (++i == f.names.size()) i = 0;
  }
  closeArchive(index);
}
BENCHMARK(BM_FindMember)->Unit(benchmark::kNanosecond);

void BM_FindMemberMissing(benchmark::State& state) {
  ArchiveIndex* index = openArchive(fixture().manyArchive.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(findMember(index, "face20001.bmp"));
  closeArchive(index);
}
BENCHMARK(BM_FindMemberMissing)->Unit(benchmark::kNanosecond);

// The look-up without the name table: compare the names in table order.
void BM_ScanEntries(benchmark::State& state) {
  const Fixture& f = fixture();
  ArchiveIndex* index = openArchive(f.manyArchive.c_str());
  size_t i = 0;
  for (auto _ : state) {
    const char* name = f.names[i].c_str();
    int found = -1;
    for (int k = 0; k < index->entryCount && found < 0; ++k)
      if (std::strncmp(reinterpret_cast<const char*>(index->entries[k].rawHeader), name, 100) == 0) found = k;
    benchmark::DoNotOptimize(found);
    if (++i == f.names.size()) i = 0;
  }
  closeArchive(index);
}
BENCHMARK(BM_ScanEntries)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With --benchmark_repetitions the median stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Iteration && seconds.count(name)) continue;
      seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  std::map<std::string, double> seconds;
};

void printRatio(const RatioReporter& r, const char* what, const char* measured, const char* reference, const char* goal) {
  const auto m = r.seconds.find(measured), ref = r.seconds.find(reference);
  if (m == r.seconds.end() || ref == r.seconds.end()) return;
  std::printf("%-56s %8.3f  (%s)\n", what, ref->second / m->second, goal);
}

}  // namespace
}  // namespace harlo

int main(int argc, char** argv) {
  using namespace harlo;
  benchmark::Initialize(&argc, argv);
  makeFixture();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nthroughput or speed relative to the reference (higher is better)\n");
  for (const char* data : {"/0", "/1", "/2"}) {
    const std::string kind = std::string(" (") + kBigNames[data[1] - '0'] + ")";
    printRatio(reporter, ("readByte loop / one-buffer inflate" + kind).c_str(), (std::string("BM_ReadByteLoop") + data).c_str(),
               (std::string("BM_InflateIntoOneBuffer") + data).c_str(), "goal >= 0.70");
    printRatio(reporter, ("readBytes rows / one-buffer inflate" + kind).c_str(), (std::string("BM_ReadBytesRows") + data).c_str(),
               (std::string("BM_InflateIntoOneBuffer") + data).c_str(), "for comparison");
  }
  printRatio(reporter, "tar -tf time / openArchive time", "BM_OpenArchive", "BM_TarList/real_time", "goal >= 1");
  const auto find = reporter.seconds.find("BM_FindMember");
  if (find != reporter.seconds.end())
    std::printf("%-56s %8.3f  (goal <= 1 us)\n", "findMember among 20,000, us per look-up", find->second * 1e6);
  printRatio(reporter, "entry scan time / findMember time", "BM_FindMember", "BM_ScanEntries", "gain of the name table");
  std::filesystem::remove_all(fixture().folder);
  benchmark::Shutdown();
  return 0;
}
