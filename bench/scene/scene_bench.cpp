// Scene presenter figures, each read as a ratio against a reference measured in
// the same run; the ratios are printed at the end.
//   full-redraw update (frame, back, two characters, a face, six text rows)
//       vs copying 640 x 480 x 3 bytes four times              (aim: within 3x)
//   engine start on a game with 200 faces of 130 x 150
//       vs inflating those 200 faces alone: the share of the start spent inflating
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "archive/member_stream.h"
#include "gfx/transitions.h"
#include "platform/audio/audio.h"
#include "platform/core/fake_window.h"
#include "scene/blink.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "scene/scene_update.h"
#include "script/scene_state.h"
#include "input/event_latch.h"
#include "shell/window_procedure.h"
#include "tests/support/picture_checks.h"

namespace harlo {
namespace {

using test::Rgb;

// A picture that compresses about as well as a drawn one.
Rgb drawn(int x, int y, int seed) {
  const uint32_t noise = (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y + seed) * 40503u) >> 29;
  return Rgb{static_cast<uint8_t>(x / 3 + noise + seed), static_cast<uint8_t>(y / 2 + noise),
             static_cast<uint8_t>((x + y) / 5 + seed)};
}

// A character on its key colour, drawn in the middle of its half.
Rgb character(int x, int y, int seed) {
  if (x < 60 || x > 260 || y < 30) return Rgb{0, 255, 0};
  return drawn(x, y, seed);
}

// A game folder with its engine started on a FakeWindow and the first scene's
// transition run out; shut down when it goes.
struct RunningGame {
  test::TempGameDir dir;
  FakeWindow window;

  explicit RunningGame(const std::string& script) {
    resetWindowState();
    resetDriverState();
    resetEventLatch();
    resetTransitionEngine();
    seedBlinkRandom();
    useRecordingAudio();
    test::writeScript(script);
    setMainWindow(&window);
  }
  ~RunningGame() {
    runDriver(DriverRequest::shutDown);
    resetDriverState();
    setMainWindow(nullptr);
  }
  void start() {
    runDriver(DriverRequest::start);
    while (transitionBusy()) windowTimer(1);
    runDriver(DriverRequest::tick);
  }
};

void BM_Memcpy921600x4(benchmark::State& state) {
  std::vector<uint8_t> from(640 * 480 * 3, 7), to(from.size());
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) {
      std::memcpy(to.data(), from.data(), from.size());
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_Memcpy921600x4);

void BM_FullRedrawUpdate(benchmark::State& state) {
  RunningGame game(
      "#frame frame\n#back back\n#charl girl\n#charr boy\n#face face\n#fade all\n"
      "@" + test::shiftJis("今日は朝から雨が降っていて、外は寒い\n") + test::shiftJis("窓の外を眺めながら、彼女は言った\n") +
      test::shiftJis("「明日は晴れるといいね」と\n") + test::shiftJis("僕は黙って頷いた。傘を持って\n") +
      test::shiftJis("出かけることにしよう、と思った\n") + test::shiftJis("それが最後の会話だった.\n"));
  test::writeTestArchive("ga", {test::bmpMember("frame", 640, 480, [](int x, int y) { return drawn(x, y, 1); }),
                                test::bmpMember("back", 640, 300, [](int x, int y) { return drawn(x, y, 2); }),
                                test::bmpMember("girl", 320, 300, [](int x, int y) { return character(x, y, 3); }),
                                test::bmpMember("boy", 320, 300, [](int x, int y) { return character(x, y, 4); })});
  test::writeTestArchive("fa", {test::bmpMember("face", 130, 150, [](int x, int y) { return drawn(x, y, 5); })});
  game.start();
  if (getMessageCount() != 6 || presenterState().charlshown != 1 || presenterState().charrshown != 1) {
    state.SkipWithError("the scene did not come up");
    return;
  }
  for (auto _ : state) {
    presenterState().paintmode = 3;  // what a transition's end forces: every layer
    updateScene(eventNone);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullRedrawUpdate);

// 200 faces of 130 x 150 in "fa", and a frame and back to show.
struct FaceGame {
  RunningGame game{"#frame frame\n#back back\n#face f199\n#fade all\n@Hello.\n"};
  FaceGame() {
    std::vector<ArchiveMember> faces;
    for (int i = 0; i < 200; ++i)
      faces.push_back(test::bmpMember("f" + std::to_string(i), 130, 150, [i](int x, int y) { return drawn(x, y, i); }));
    test::writeTestArchive("fa", faces);
    test::writeTestArchive("ga", {test::bmpMember("frame", 640, 480, [](int x, int y) { return drawn(x, y, 1); }),
                                  test::bmpMember("back", 640, 300, [](int x, int y) { return drawn(x, y, 2); })});
  }
};

void BM_EngineStart200Faces(benchmark::State& state) {
  FaceGame faces;
  for (auto _ : state) {
    runDriver(DriverRequest::start);
    state.PauseTiming();
    if (driverState() != DriverState::running) state.SkipWithError("the engine did not start");
    runDriver(DriverRequest::shutDown);
    resetDriverState();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EngineStart200Faces)->Unit(benchmark::kMillisecond);

void BM_InflateThe200Faces(benchmark::State& state) {
  FaceGame faces;
  MemberStream* stream = openStream("fa");
  std::vector<uint8_t> bytes(54 + 130 * 150 * 3 + 1024);
  const int count = static_cast<int>(bytes.size());
  for (auto _ : state) {
    for (int i = 0; i < memberCount(stream); ++i) {
      if (openMemberAt(stream, i) == MemberOpen::memberOpened) readBytes(stream, bytes.data(), count, count);
      closeMember(stream);
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  closeStream(stream);
}
BENCHMARK(BM_InflateThe200Faces)->Unit(benchmark::kMillisecond);

// Collects the time per iteration of each benchmark as it is reported.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perIteration;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
        perIteration[run.benchmark_name()] = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
  double ratio(const std::string& figure, const std::string& reference) const {
    const auto f = perIteration.find(figure), r = perIteration.find(reference);
    return f == perIteration.end() || r == perIteration.end() ? -1 : f->second / r->second;
  }
};

}  // namespace
}  // namespace harlo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  harlo::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double update = reporter.ratio("BM_FullRedrawUpdate", "BM_Memcpy921600x4");
  const double inflating = reporter.ratio("BM_InflateThe200Faces", "BM_EngineStart200Faces");
  if (update >= 0)
    std::printf("\nfull-redraw update / 4 copies of 640x480x3 = %.2f (aim: within 3) %s\n", update,
                update <= 3 ? "ok" : "OVER");
  if (inflating >= 0) std::printf("share of the start with 200 faces spent inflating = %.0f%%\n", inflating * 100);
  benchmark::Shutdown();
  return 0;
}
