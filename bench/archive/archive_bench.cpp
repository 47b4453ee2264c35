// Archive reading against its references, in one run:
//   - a whole 8 MiB member read byte by byte (atEnd + readByte), in rows of a
//     picture with readBytes, and whole in blocks with readAvailable (as the
//     sound readers take it), against zlib inflating the same deflate data
//     into one buffer;
//   - opening an archive of 20,000 members against `tar -tf` on the same file
//     (a child process, its output thrown away);
//   - findMember among 20,000 members against a plain scan of the entries;
//   - an archive of 1,000,000 small members walked whole (for the member count,
//     a name it does not hold, its last name) against the index the lazy walk
//     came from (the whole walk and the name table at opening) and the one
//     before names were pooled (every 512-byte header kept), both kept as
//     references in reference_indexes.cpp; and the bytes per entry after a
//     whole walk, after a walk and a look-up, and after a look-up of the first
//     name, beside theirs;
//   - opening a sparse archive of 2.1 GB (no byte on disk) and one of 256 MiB of
//     zeros written out, against opening the 20,000-member archive.
// The ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "archive/archive_writer.h"
#include "archive/member_stream.h"
#include "bench/archive/reference_indexes.h"
#include "bench/common/run_times.h"

extern char** environ;

namespace harlo {
namespace {

constexpr size_t kMemberBytes = 8u << 20;
constexpr int kManyMembers = 20000;
constexpr int kMillion = 1000000;
constexpr int64_t kSparseLength = 2100LL * 1000 * 1000;
constexpr int64_t kZeroLength = 256LL << 20;
const char* const kBigNames[3] = {"bgm.wav", "drawn.bmp", "flat.bmp"};

struct Fixture {
  std::string folder;
  std::string bigArchive;
  std::string manyArchive;
  std::string millionArchive;
  std::string sparseArchive;
  std::string zeroArchive;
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

// Bytes in use by malloc now (in the heap and in its own mappings).
size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// An archive of a million small members, written a thousand at a time.
void writeMillionArchive(const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  for (int start = 0; start < kMillion; start += 1000) {
    std::vector<ArchiveMember> part;
    for (int i = start; i < start + 1000; ++i)
      part.push_back({"face" + std::to_string(i) + ".bmp", std::vector<uint8_t>(1 + i % 400, static_cast<uint8_t>(i))});
    const std::vector<uint8_t> image = tarImage(part);
    const size_t keep = start + 1000 < kMillion ? image.size() - 1024 : image.size();  // end blocks once
    if (std::fwrite(image.data(), 1, keep, out) != keep) std::abort();
  }
  std::fclose(out);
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

  f.millionArchive = f.folder + "/fa";
  writeMillionArchive(f.millionArchive);
  f.sparseArchive = f.folder + "/sparse";
  f.zeroArchive = f.folder + "/zeros";
  FILE* sparse = std::fopen(f.sparseArchive.c_str(), "wb");
  if (!sparse || ::ftruncate(::fileno(sparse), kSparseLength) != 0) std::abort();
  std::fclose(sparse);
  FILE* zeros = std::fopen(f.zeroArchive.c_str(), "wb");
  if (!zeros) std::abort();
  const std::vector<uint8_t> block(1 << 20, 0);
  for (int64_t done = 0; done < kZeroLength; done += static_cast<int64_t>(block.size()))
    if (std::fwrite(block.data(), 1, block.size(), zeros) != block.size()) std::abort();
  std::fclose(zeros);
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

// A member taken whole as the sound readers and the archive tool take it: block
// reads into one buffer, which the stream inflates straight into.
void BM_ReadAvailableWhole(benchmark::State& state) {
  MemberStream* stream = openStream(fixture().bigArchive.c_str());
  std::vector<uint8_t> whole(kMemberBytes);
  for (auto _ : state) {
    openMember(stream, kBigNames[state.range(0)]);
    size_t n = 0;
    while (const int got = readAvailable(stream, whole.data() + n, static_cast<int>(whole.size() - n))) n += got;
    closeMember(stream);
    if (n != kMemberBytes) state.SkipWithError("wrong length");
    benchmark::DoNotOptimize(whole.data());
  }
  closeStream(stream);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberBytes));
}
BENCHMARK(BM_ReadAvailableWhole)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_OpenArchive(benchmark::State& state) {
  for (auto _ : state) {
    ArchiveIndex* index = openArchive(fixture().manyArchive.c_str());
    if (memberCount(index) != kManyMembers + 2) state.SkipWithError("wrong count");
    closeArchive(index);
  }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond);

// The million-member archive, by what makes the index walk it.
enum MillionQuestion {
  countMembers,      // memberCount: the check and harlo-archive ask it first
  missingName,       // findMember of a name the archive does not hold
  lastName,          // findMember of the name of its last member
  missingThenFirst,  // a missing name, then the first name: the walk and the name table
  firstName,         // findMember of the first member's name: one header read
};
const char* const kMillionQuestions[] = {"count", "missing name", "last name", "missing, then first name",
                                         "first name"};

int askMillion(ArchiveIndex* index, int question) {
  switch (question) {
    case countMembers: return memberCount(index) == kMillion + 2 ? 0 : -1;
    case missingName: return findMember(index, "face1000000.bmp") == -1 ? 0 : -1;
    case lastName: return findMember(index, "face999999.bmp") == kMillion - 1 ? 0 : -1;
    case missingThenFirst:
      return findMember(index, "face1000000.bmp") == -1 && findMember(index, "face0.bmp") == 0 ? 0 : -1;
    default: return findMember(index, "face0.bmp") == 0 ? 0 : -1;
  }
}

// Opening the million-member archive and asking one question, with the index's
// own memory once it has answered kept as a counter (heap in use then against
// before the opening).
void BM_WalkMillion(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    const size_t before = heapInUse();
    ArchiveIndex* index = openArchive(fixture().millionArchive.c_str());
    if (askMillion(index, static_cast<int>(state.range(0))) != 0) state.SkipWithError("wrong answer");
    bytes = heapInUse() - before;
    closeArchive(index);
  }
  state.SetLabel(kMillionQuestions[state.range(0)]);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_entry"] = static_cast<double>(bytes) / (kMillion + 2);
}
BENCHMARK(BM_WalkMillion)->DenseRange(countMembers, firstName)->Unit(benchmark::kMillisecond)->Iterations(5);

// The index the lazy walk came from: the whole walk and the name table at
// opening, then the same look-up of the first name.
void BM_WalkMillionEager(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    const size_t before = heapInUse();
    reference::eager::Index* index = reference::eager::openArchive(fixture().millionArchive.c_str());
    if (!index || reference::eager::memberCount(index) != kMillion + 2 ||
        reference::eager::findMember(index, "face0.bmp") != 0)
      state.SkipWithError("wrong answer");
    bytes = heapInUse() - before;
    if (index) reference::eager::closeArchive(index);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_entry"] = static_cast<double>(bytes) / (kMillion + 2);
}
BENCHMARK(BM_WalkMillionEager)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenMillionReference(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    const size_t before = heapInUse();
    reference::headers::Index* index = reference::headers::openArchive(fixture().millionArchive.c_str());
    bytes = heapInUse() - before;
    if (!index || reference::headers::entryCount(index) != kMillion + 2) state.SkipWithError("wrong count");
    if (index) reference::headers::closeArchive(index);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_entry"] = static_cast<double>(bytes) / (kMillion + 2);
}
BENCHMARK(BM_OpenMillionReference)->Unit(benchmark::kMillisecond)->Iterations(5);

// A sparse file and a zero-filled one: every block an entry with the empty name.
void openZeroArchive(benchmark::State& state, const std::string& path, int64_t length) {
  size_t bytes = 0;
  for (auto _ : state) {
    const size_t before = heapInUse();
    ArchiveIndex* index = openArchive(path.c_str());
    if (memberCount(index) != length / 512 || findMember(index, "") != 0) state.SkipWithError("wrong entries");
    bytes = heapInUse() - before;
    closeArchive(index);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
void BM_OpenSparse(benchmark::State& state) { openZeroArchive(state, fixture().sparseArchive, kSparseLength); }
BENCHMARK(BM_OpenSparse)->Unit(benchmark::kMillisecond);
void BM_OpenZeroFilled(benchmark::State& state) { openZeroArchive(state, fixture().zeroArchive, kZeroLength); }
BENCHMARK(BM_OpenZeroFilled)->Unit(benchmark::kMillisecond);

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
      if (std::strcmp(memberName(index, k), name) == 0) found = k;
    benchmark::DoNotOptimize(found);
    if (++i == f.names.size()) i = 0;
  }
  closeArchive(index);
}
BENCHMARK(BM_ScanEntries)->Unit(benchmark::kMicrosecond);

using RatioReporter = RunTimes;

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
    printRatio(reporter, ("readByte loop / one-buffer inflate" + kind).c_str(),
               (std::string("BM_ReadByteLoop") + data).c_str(), (std::string("BM_InflateIntoOneBuffer") + data).c_str(),
               "bounded by the call, about 1 ns a byte");
    printRatio(reporter, ("readBytes rows / one-buffer inflate" + kind).c_str(),
               (std::string("BM_ReadBytesRows") + data).c_str(),
               (std::string("BM_InflateIntoOneBuffer") + data).c_str(), "for comparison: a copy a row");
    printRatio(reporter, ("whole member in blocks / one-buffer inflate" + kind).c_str(),
               (std::string("BM_ReadAvailableWhole") + data).c_str(),
               (std::string("BM_InflateIntoOneBuffer") + data).c_str(), "goal >= 0.70");
  }
  printRatio(reporter, "tar -tf time / openArchive time", "BM_OpenArchive", "BM_TarList/real_time", "goal >= 1");
  const auto find = reporter.seconds.find("BM_FindMember");
  if (find != reporter.seconds.end())
    std::printf("%-56s %8.3f  (goal <= 1 us)\n", "findMember among 20,000, us per look-up", find->second * 1e6);
  printRatio(reporter, "entry scan time / findMember time", "BM_FindMember", "BM_ScanEntries", "gain of the name table");
  std::printf("\ncost relative to the reference (lower is better)\n");
  const std::string eager = "BM_WalkMillionEager/iterations:5";
  const std::string headers = "BM_OpenMillionReference/iterations:5";
  auto walk = [](int question) { return "BM_WalkMillion/" + std::to_string(question) + "/iterations:5"; };
  auto time = [&](const std::string& name) {
    const auto found = reporter.seconds.find(name);
    return found == reporter.seconds.end() ? -1.0 : found->second;
  };
  auto perEntry = [&](const std::string& name) {
    const auto found = reporter.bytes.find(name);
    return found == reporter.bytes.end() ? -1.0 : found->second / (kMillion + 2);
  };
  for (int question = countMembers; question <= firstName; ++question) {
    if (time(walk(question)) < 0 || time(eager) < 0) continue;
    const std::string what = std::string("1,000,000 members, ") + kMillionQuestions[question] + ": time / eager index";
    std::printf("%-56s %8.3f  (goal <= 1.0)\n", what.c_str(), time(walk(question)) / time(eager));
  }
  if (time(walk(countMembers)) > 0 && time(headers) > 0)
    std::printf("%-56s %8.3f  (goal <= 1.2)\n", "1,000,000 members, count: time / pre-pooling index",
                time(walk(countMembers)) / time(headers));
  if (perEntry(eager) > 0 && perEntry(headers) > 0)
    std::printf("\nbytes per entry of the 1,000,000-member index (eager %.1f, pre-pooling %.1f)\n", perEntry(eager),
                perEntry(headers));
  for (int question : {countMembers, missingThenFirst, firstName}) {
    const double bytes = perEntry(walk(question));
    if (bytes < 0 || perEntry(eager) <= 0 || perEntry(headers) <= 0) continue;
    std::printf("  after %-26s %9.3f  (%.0f bytes) %6.4f of eager, %6.4f of pre-pooling (goal <= 0.1)\n",
                kMillionQuestions[question], bytes, bytes * (kMillion + 2), bytes / perEntry(eager),
                bytes / perEntry(headers));
  }
  printRatio(reporter, "open 20,000 members / open sparse 2.1 GB, in time", "BM_OpenSparse", "BM_OpenArchive", "for comparison");
  for (const char* zero : {"BM_OpenSparse", "BM_OpenZeroFilled"}) {
    const auto t = reporter.seconds.find(zero);
    const auto b = reporter.bytes.find(zero);
    if (t != reporter.seconds.end() && b != reporter.bytes.end())
      std::printf("%-56s %8.3f ms, %.0f bytes\n", zero, t->second * 1e3, b->second);
  }
  std::filesystem::remove_all(fixture().folder);
  benchmark::Shutdown();
  return 0;
}
