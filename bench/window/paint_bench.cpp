// One paint of the 640 x 480 picture into a shown window: the copy of `screen`
// into the canvas (what the window procedure's paint does) and the drawing of the
// canvas at 1x, 3x and scaled to fill a 1920 x 1080 screen, each with its
// flush to the window system. The reference is a plain copy of the picture's
// bytes, measured in the same run.
#include <benchmark/benchmark.h>

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/qt/picture_canvas.h"

namespace {

constexpr int pictureW = harlo::pictureWidth;
constexpr int pictureH = harlo::pictureHeight;

std::vector<uint8_t> screenPixels() {
  std::vector<uint8_t> pixels(static_cast<size_t>(pictureW) * pictureH * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 1920);
  return pixels;
}

class PaintProbe final : public QWidget {
 public:
  PaintProbe(int scale, bool fill) : scale_(scale), fill_(fill), pixels_(screenPixels()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    if (fill) {
      setFixedSize(1920, 1080);
    } else {
      setFixedSize(pictureW * scale, pictureH * scale);
    }
  }

  int paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints_;
    canvas_.drawPixels(pixels_.data(), pictureW, pictureW, pictureH, 0, 0);
    QPainter painter(this);
    harlo::paintPicture(painter, canvas_.image(), rect(), harlo::pictureRect(size(), scale_, fill_));
  }

 private:
  int scale_;
  bool fill_;
  int paints_ = 0;
  std::vector<uint8_t> pixels_;
  harlo::PictureCanvas canvas_;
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

void paint(benchmark::State& state, int scale, bool fill) {
  PaintProbe probe(scale, fill);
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

void BM_PaintAt1x(benchmark::State& state) { paint(state, 1, false); }
void BM_PaintAt3x(benchmark::State& state) { paint(state, 3, false); }
void BM_PaintFilling1920x1080(benchmark::State& state) { paint(state, 1, true); }
BENCHMARK(BM_PaintAt1x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintAt3x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFilling1920x1080)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
