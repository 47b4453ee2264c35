// Scene presenter figures, each read as a ratio against a reference measured in
// the same run; the ratios are printed at the end.
//   full-redraw update (frame, back, two characters, a face, six text rows)
//       vs copying 640 x 480 x 3 bytes four times              (aim: within 3x)
//   engine start (through its first scene) on a game with 2,000 faces of
//       130 x 150, vs the same game with no faces    (aim: within 1.2x)
//   a whole walk of the faces' archive index (paid once, by a name missing
//       from "fa"), beside that start
//   the first showing of a face: of face 0, and of the last of the 2,000,
//       which reads the headers of all the faces before it; each beside
//       inflating one face alone
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/member_stream.h"
#include "bench/common/ratio_reporter.h"
#include "gfx/transitions.h"
#include "input/event_latch.h"
#include "platform/audio/audio.h"
#include "platform/core/fake_window.h"
#include "scene/blink.h"
#include "scene/face_cells.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "scene/scene_update.h"
#include "script/scene_state.h"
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
      "@" +
      test::shiftJis("今日は朝から雨が降っていて、外は寒い\n") + test::shiftJis("窓の外を眺めながら、彼女は言った\n") +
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

// `faces` faces of 130 x 150 in "fa" (none: an archive with no members), and a
// frame and back to show; the first scene shows face f0.
struct FaceGame {
  RunningGame game{"#frame frame\n#back back\n#face f0\n#fade all\n@Hello.\n"};
  explicit FaceGame(int faces) {
    std::vector<ArchiveMember> members;
    for (int i = 0; i < faces; ++i)
      members.push_back(
          test::bmpMember("f" + std::to_string(i), 130, 150, [i](int x, int y) { return drawn(x, y, i); }));
    test::writeTestArchive("fa", members);
    test::writeTestArchive("ga", {test::bmpMember("frame", 640, 480, [](int x, int y) { return drawn(x, y, 1); }),
                                  test::bmpMember("back", 640, 300, [](int x, int y) { return drawn(x, y, 2); })});
  }
};

void BM_EngineStart(benchmark::State& state) {
  FaceGame faces(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    runDriver(DriverRequest::start);
    state.PauseTiming();
    if (driverState() != DriverState::running) state.SkipWithError("the engine did not start");
    runDriver(DriverRequest::shutDown);
    resetDriverState();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EngineStart)->ArgName("faces")->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

// A whole walk of the index of "fa", header by header: no longer paid at start
// (a face's name reads the headers up to it), but once by the first name that
// "fa" does not hold, or by asking for the member count.
void BM_WalkFaceArchive(benchmark::State& state) {
  FaceGame faces(2000);
  for (auto _ : state) {
    MemberStream* stream = openStream("fa");
    benchmark::DoNotOptimize(memberCount(stream));
    closeStream(stream);
  }
  state.counters["archive_MB"] = static_cast<double>(std::filesystem::file_size("fa")) / 1e6;
}
BENCHMARK(BM_WalkFaceArchive)->Unit(benchmark::kMillisecond);

// Showing face `face` of the 2,000 for the first time: its cell made afresh.
void firstShowing(benchmark::State& state, int face) {
  FaceGame faces(2000);
  faces.game.start();
  for (auto _ : state) {
    state.PauseTiming();
    openFaceCells();
    state.ResumeTiming();
    benchmark::DoNotOptimize(faceCell(face));
  }
}
void BM_FirstShowingOfFace0(benchmark::State& state) { firstShowing(state, 0); }
void BM_FirstShowingOfFace1999(benchmark::State& state) { firstShowing(state, 1999); }
BENCHMARK(BM_FirstShowingOfFace0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstShowingOfFace1999)->Unit(benchmark::kMicrosecond);

void BM_InflateOneFace(benchmark::State& state) {
  FaceGame faces(2000);
  MemberStream* stream = openStream("fa");
  std::vector<uint8_t> bytes(54 + 130 * 150 * 3 + 1024);
  const int count = static_cast<int>(bytes.size());
  for (auto _ : state) {
    if (openMemberAt(stream, 0) == MemberOpen::memberOpened) readBytes(stream, bytes.data(), count, count);
    closeMember(stream);
    benchmark::DoNotOptimize(bytes.data());
  }
  closeStream(stream);
}
BENCHMARK(BM_InflateOneFace)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace harlo

int main(int argc, char** argv) {
  return harlo::bench::runBenchmarksWithRatios(argc, argv, [](harlo::bench::RatioReporter& reporter) {
    reporter.printRatio("BM_FullRedrawUpdate", "BM_Memcpy921600x4", 3);
    reporter.printRatio("BM_EngineStart/faces:2000", "BM_EngineStart/faces:0", 1.2);
    reporter.printRatio("BM_WalkFaceArchive", "BM_EngineStart/faces:0", 0);
    reporter.printRatio("BM_FirstShowingOfFace0", "BM_InflateOneFace", 0);
    reporter.printRatio("BM_FirstShowingOfFace1999", "BM_InflateOneFace", 0);
  });
}
