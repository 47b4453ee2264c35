// One paint of the 640 x 480 picture into a shown window, as the picture view
// paints it (the canvas takes `screen`'s bottom-up rows: at 1x straight into the
// window's backing store, scaled through its own image), at 1x, 2x, 3x and
// scaled to fill a 1920 x 1080 screen, each with its flush to the window system.
// References in the same run: a plain copy of the picture's bytes (for 1x), and
// the same paints done by Qt alone from a ready 32-bit image (for every size;
// at 1x also painted in turn with the player's in one benchmark, the steadier
// figure under an X server). The ratios are printed at the end (aim: within 2x
// of each, 1.1x of Qt alone at 1x).
#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/ratio_reporter.h"
#include "platform/qt/picture_canvas.h"

namespace {

constexpr int pictureW = harlo::pictureWidth;
constexpr int pictureH = harlo::pictureHeight;

std::vector<uint8_t> screenPixels() {
  std::vector<uint8_t> pixels(static_cast<size_t>(pictureW) * pictureH * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 1920);
  return pixels;
}

// A widget painted as the picture view paints, or (qtAlone) by Qt alone from a
// prepared 32-bit image.
class PaintProbe final : public QWidget {
 public:
  PaintProbe(int scale, bool fill, bool qtAlone)
      : scale_(scale), fill_(fill), qtAlone_(qtAlone), pixels_(screenPixels()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    if (fill) {
      setFixedSize(1920, 1080);
    } else {
      setFixedSize(pictureW * scale, pictureH * scale);
    }
    prepared_.drawPixels(pixels_.data(), pictureW, pictureW, pictureH, 0, 0);
  }

  int paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints_;
    QPainter painter(this);
    const QRect target = harlo::pictureRect(size(), scale_, fill_);
    if (qtAlone_) {
      harlo::paintPicture(painter, prepared_.image(), rect(), target);
      return;
    }
    canvas_.beginPaint(painter, target);
    canvas_.drawPixels(pixels_.data(), pictureW, pictureW, pictureH, 0, 0);
    canvas_.endPaint(painter, rect(), target);
  }

 private:
  int scale_;
  bool fill_;
  bool qtAlone_;
  int paints_ = 0;
  std::vector<uint8_t> pixels_;
  harlo::PictureCanvas canvas_;
  harlo::PictureCanvas prepared_;
};

void BM_ReferenceCopyOfThePicture(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(pictureW) * pictureH * 4, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceCopyOfThePicture);

void BM_CanvasTakesTheScreen(benchmark::State& state) {
  const std::vector<uint8_t> pixels = screenPixels();
  harlo::PictureCanvas canvas;
  for (auto _ : state) {
    canvas.drawPixels(pixels.data(), pictureW, pictureW, pictureH, 0, 0);
    benchmark::DoNotOptimize(canvas.image().constBits());
  }
}
BENCHMARK(BM_CanvasTakesTheScreen);

void paint(benchmark::State& state, int scale, bool fill, bool qtAlone) {
  PaintProbe probe(scale, fill, qtAlone);
  probe.show();
  // A widget that is not yet exposed skips its paints.
  if (!QTest::qWaitForWindowExposed(&probe, 5000)) {
    state.SkipWithError("the window was not exposed");
    return;
  }
  const int before = probe.paints();
  for (auto _ : state) {
    probe.repaint();
  }
  QApplication::processEvents();
  if (probe.paints() - before < static_cast<int>(state.iterations())) state.SkipWithError("paints were skipped");
}

// The paint at 1x and Qt alone's, one after the other in each iteration (in
// turn first), each in a window of its own: both meet the X server in the same
// state, so their ratio holds still where separate benchmarks, minutes apart on
// a shared machine, drift by a quarter. The iteration's time is the player's
// paint; Qt alone's is kept beside it.
void BM_PaintAt1xBesideQtAlone(benchmark::State& state) {
  PaintProbe player(1, false, false);
  PaintProbe qtAlone(1, false, true);
  player.move(0, 0);
  qtAlone.move(700, 0);
  player.show();
  qtAlone.show();
  if (!QTest::qWaitForWindowExposed(&player, 5000) || !QTest::qWaitForWindowExposed(&qtAlone, 5000)) {
    state.SkipWithError("the windows were not exposed");
    return;
  }
  using Clock = std::chrono::steady_clock;
  auto timed = [](PaintProbe& probe) {
    const Clock::time_point start = Clock::now();
    probe.repaint();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  double playerSeconds = 0, qtSeconds = 0;
  int64_t round = 0;
  for (auto _ : state) {
    double own = 0;
    if (round++ % 2 == 0) {
      own = timed(player);
      qtSeconds += timed(qtAlone);
    } else {
      qtSeconds += timed(qtAlone);
      own = timed(player);
    }
    playerSeconds += own;
    state.SetIterationTime(own);
  }
  state.counters["qt_alone_us"] = 1e6 * qtSeconds / static_cast<double>(state.iterations());
  state.counters["ratio"] = playerSeconds / qtSeconds;
}
BENCHMARK(BM_PaintAt1xBesideQtAlone)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PaintAt1x(benchmark::State& state) { paint(state, 1, false, false); }
void BM_PaintAt2x(benchmark::State& state) { paint(state, 2, false, false); }
void BM_PaintAt3x(benchmark::State& state) { paint(state, 3, false, false); }
void BM_PaintFilling1920x1080(benchmark::State& state) { paint(state, 1, true, false); }
void BM_QtAloneAt1x(benchmark::State& state) { paint(state, 1, false, true); }
void BM_QtAloneAt2x(benchmark::State& state) { paint(state, 2, false, true); }
void BM_QtAloneAt3x(benchmark::State& state) { paint(state, 3, false, true); }
void BM_QtAloneFilling1920x1080(benchmark::State& state) { paint(state, 1, true, true); }
BENCHMARK(BM_PaintAt1x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtAloneAt1x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintAt2x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtAloneAt2x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintAt3x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtAloneAt3x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFilling1920x1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtAloneFilling1920x1080)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  return harlo::bench::runBenchmarksWithRatios(argc, argv, [](harlo::bench::RatioReporter& reporter) {
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    reporter.printRatio("BM_PaintAt1x", "BM_ReferenceCopyOfThePicture", 2);
    reporter.printRatio("BM_PaintAt1x", "BM_QtAloneAt1x", 0);
    reporter.printCounterRatio("BM_PaintAt1xBesideQtAlone/manual_time", "ratio",
                               "paint at 1x / Qt alone at 1x, painted in turn", 1.1);
    reporter.printRatio("BM_QtAloneAt1x", "BM_ReferenceCopyOfThePicture", 0);
    reporter.printRatio("BM_PaintAt2x", "BM_QtAloneAt2x", 2);
    reporter.printRatio("BM_PaintAt3x", "BM_QtAloneAt3x", 2);
    reporter.printRatio("BM_PaintFilling1920x1080", "BM_QtAloneFilling1920x1080", 2);
  });
}
