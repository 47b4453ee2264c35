// harlo-make's whole command over a game of 1,000 pictures (the build, then
// the check of what it built): made again after one picture changed, against
// the whole command from nothing in the same run; and the language server's
// answer to one edit of the script, which builds and checks the same way. The
// pictures are 640 x 300 drawn backgrounds saved as JPEG; the counters show
// how large the archive ga comes out and how the command's time divides.
//
//   project_bench [--benchmark_repetitions=3]
//
// The project is written once into a temporary folder and removed at the end.
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/common/ratio_reporter.h"
#include "platform/core/files.h"
#include "project/language_server.h"
#include "project/project_build.h"
#include "project/project_check.h"
#include "tests/project/picture_files.h"

namespace harlo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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
  std::string script;
  BenchProject() {
    char pattern[] = "/tmp/harlo-project-bench-XXXXXX";
    folder = ::mkdtemp(pattern) ? pattern : "/tmp/harlo-project-bench";
    fs::create_directories(folder / "pictures");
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

// What harlo-make does: the build, then the check of what it built. The time
// of each part goes to `state`'s counters.
void makeAndCheck(benchmark::State& state, int expectMade) {
  const Clock::time_point start = Clock::now();
  const BuildResult result = buildProject({.project = project().folder.string()});
  const Clock::time_point built = Clock::now();
  if (!result.built || result.membersMade != expectMade) return state.SkipWithError("the build made another count");
  const CheckReport report = checkBuiltGame(result);
  const Clock::time_point checked = Clock::now();
  if (!report.diagnostics.empty()) return state.SkipWithError("the check found something in a sound project");
  state.counters["build s"] = std::chrono::duration<double>(built - start).count();
  state.counters["check s"] = std::chrono::duration<double>(checked - built).count();
}

void fullMake(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(project().folder / "game");
    state.ResumeTiming();
    makeAndCheck(state, pictureCount);
  }
}

// Another picture each time, with new content and a later time stamp.
void changeOnePicture(int round) {
  const fs::path picture = project().folder / "pictures" / ("bg" + std::to_string(round * 37 % pictureCount) + ".jpg");
  const std::vector<uint8_t> jpeg = jpegPicture(pictureCount + round);
  replaceFile(picture.string(), jpeg.data(), jpeg.size());
  fs::last_write_time(picture, fs::last_write_time(picture) + std::chrono::seconds(round + 1));
}

void makeAfterOneChange(benchmark::State& state) {
  if (!fs::exists(project().folder / "game" / "ga")) {
    const BuildResult first = buildProject({.project = project().folder.string()});
    checkBuiltGame(first);
  }
  static int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    changeOnePicture(round++);
    state.ResumeTiming();
    makeAndCheck(state, 1);
    state.counters["archive MiB"] = static_cast<double>(fs::file_size(project().folder / "game" / "ga")) / (1 << 20);
  }
}

// The editor's side of the language server: what it sends is read by the
// server as it arrives, and what the server writes is counted by its
// diagnostics.
class EditorInput : public std::streambuf {
 public:
  void send(const std::string& body) {
    std::lock_guard lock(mutex_);
    pending_ += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    ready_.notify_all();
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    ready_.notify_all();
  }

 protected:
  int_type underflow() override {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !pending_.empty() || closed_; });
    if (pending_.empty()) return traits_type::eof();
    reading_.swap(pending_);
    pending_.clear();
    setg(reading_.data(), reading_.data(), reading_.data() + reading_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::string pending_, reading_;
  bool closed_ = false;
};

class EditorOutput : public std::streambuf {
 public:
  // Waits until the server has published `count` sets of diagnostics in all.
  void waitForDiagnostics(int count) {
    std::unique_lock lock(mutex_);
    published_.wait(lock, [&] { return diagnostics_ >= count; });
  }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) written_ += traits_type::to_char_type(c);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    written_.append(s, static_cast<size_t>(n));
    return n;
  }
  int sync() override {
    std::lock_guard lock(mutex_);
    for (size_t at; (at = written_.find("publishDiagnostics")) != std::string::npos; written_.erase(0, at + 1))
      ++diagnostics_;
    published_.notify_all();
    return 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable published_;
  std::string written_;
  int diagnostics_ = 0;
};

// One edit of the script in an editor (a message line changed), to the
// server's diagnostics for it.
void languageServerEdit(benchmark::State& state) {
  EditorInput input;
  EditorOutput output;
  std::istream in(&input);
  std::ostream out(&output);
  std::thread server([&] { serveLanguage(in, out); });
  const std::string uri = "file://" + (project().folder / "script.txt").string();
  const auto notify = [&](const char* method, const nlohmann::json& params) {
    input.send(nlohmann::json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
  };
  notify("textDocument/didOpen",
         {{"textDocument", {{"uri", uri}, {"languageId", "harlo"}, {"version", 1}, {"text", project().script}}}});
  output.waitForDiagnostics(1);
  int published = 1;
  for (auto _ : state) {
    std::string text = project().script;
    text.replace(text.find("\nbg7\n"), 5, "\nbg7 " + std::to_string(published) + "\n");
    notify("textDocument/didChange",
           {{"textDocument", {{"uri", uri}, {"version", published + 1}}}, {"contentChanges", {{{"text", text}}}}});
    output.waitForDiagnostics(++published);
  }
  input.close();
  server.join();
}

BENCHMARK(fullMake)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(makeAfterOneChange)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(languageServerEdit)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace harlo

int main(int argc, char** argv) {
  return harlo::bench::runBenchmarksWithRatios(argc, argv, [](harlo::bench::RatioReporter& reporter) {
    const std::string change = "makeAfterOneChange/iterations:5/real_time";
    const std::string edit = "languageServerEdit/iterations:5/real_time";
    reporter.printRatio(change, "fullMake/iterations:1/real_time", 0.1);
    if (reporter.has(change))
      std::printf("%-72s = %6.3f s  (limit 1.00)\n", "harlo-make after one change", reporter.median(change));
    if (reporter.has(edit))
      std::printf("%-72s = %6.3f s  (no aim)\n", "the language server's answer to one edit", reporter.median(edit));
  });
}
