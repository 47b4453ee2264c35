// The cost of sharp text in one paint at 3x, beside the paint of the picture at
// 3x (the reference, measured in the same run): the check that the text box is
// as the engine drew it and the pieces drawn again at the scale, for a box whose
// text is new (each paint after a step of the script) and for one that is not
// (every other paint: the prompt's blink, a repaint of the window), with their
// painting over the picture and without it.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QGuiApplication>

#include <cstring>

#include "gfx/transitions.h"
#include "input/event_latch.h"
#include "platform/qt/picture_canvas.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "scene/text_box.h"
#include "script/scene_state.h"
#include "shell/qt/sharp_text_paint.h"
#include "shell/sharp_text.h"
#include "shell/window_procedure.h"
#include "tests/qt/window_games.h"

namespace {

using namespace harlo;

// The picture game's first scene, with its text box, in screen and in a
// canvas, and a 3x target.
struct Scene {
  test::TempGameDir dir;
  PictureCanvas canvas;
  QImage target{pictureWidth * 3, pictureHeight * 3, QImage::Format_RGB32};
  Scene() {
    test::PictureGameOptions options;
    options.characters = false;
    options.fades = false;
    test::writePictureGame(options);
    resetAllRecords();
    runDriver(DriverRequest::start);
    // The first scene comes in with a transition; then the tick after its end
    // draws the scene with the text box, as timer 1 and the latch would.
    while (stepTransition()) {
    }
    postKey(eventTransitionEnd);
    runDriver(DriverRequest::tick);
  }
  ~Scene() {
    runDriver(DriverRequest::shutDown);
    resetAllRecords();
  }
  void paint(bool sharp) {
    windowPaint(&canvas);
    QPainter painter(&target);
    const QRect picture(0, 0, target.width(), target.height());
    paintPicture(painter, canvas.image(), picture, picture);
    if (sharp) paintSharpText(painter, canvas.image(), picture, 1.0);
  }
};

// Two texts of a row's length, so that each paint has new text to draw.
const char* const rows[2] = {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1",
                             "\x82\xb3\x82\xb5\x82\xb7\x82\xb9\x82\xbb\x82\xbd\x82\xbf\x82\xc2\x82\xc4\x82\xc6"};

void BM_ReferencePaintOfThePictureAt3x(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.paint(false);
}
BENCHMARK(BM_ReferencePaintOfThePictureAt3x)->Unit(benchmark::kMicrosecond);

// False (with the reason given to `state`) when the scene has no sharp text.
bool hasSharpText(benchmark::State& state) {
  SharpTextPiece pieces[maxSharpTextPieces];
  if (sharpTextPieces(3, pieces) == 1) return true;
  state.SkipWithError("the text box is not drawn again");
  return false;
}

void BM_PaintAt3xWithSharpTextOfTheSameBox(benchmark::State& state) {
  Scene scene;
  scene.paint(true);
  if (!hasSharpText(state)) return;
  for (auto _ : state) scene.paint(true);
}
BENCHMARK(BM_PaintAt3xWithSharpTextOfTheSameBox)->Unit(benchmark::kMicrosecond);

void BM_PaintAt3xWithSharpTextOfANewBox(benchmark::State& state) {
  Scene scene;
  scene.paint(true);
  if (!hasSharpText(state)) return;
  int which = 0;
  for (auto _ : state) {
    std::strcpy(sceneState().messageLines[0], rows[which ^= 1]);
    drawTextBox();
    scene.paint(true);
  }
}
BENCHMARK(BM_PaintAt3xWithSharpTextOfANewBox)->Unit(benchmark::kMicrosecond);

// The pieces alone, without painting: the check and the drawing at 3x.
void BM_SharpTextPiecesOfANewBox(benchmark::State& state) {
  Scene scene;
  scene.paint(true);
  if (!hasSharpText(state)) return;
  int which = 0;
  SharpTextPiece pieces[maxSharpTextPieces];
  for (auto _ : state) {
    std::strcpy(sceneState().messageLines[0], rows[which ^= 1]);
    drawTextBox();
    benchmark::DoNotOptimize(sharpTextPieces(3, pieces));
  }
}
BENCHMARK(BM_SharpTextPiecesOfANewBox)->Unit(benchmark::kMicrosecond);

void BM_SharpTextPiecesOfTheSameBox(benchmark::State& state) {
  Scene scene;
  scene.paint(true);
  if (!hasSharpText(state)) return;
  SharpTextPiece pieces[maxSharpTextPieces];
  for (auto _ : state) benchmark::DoNotOptimize(sharpTextPieces(3, pieces));
}
BENCHMARK(BM_SharpTextPiecesOfTheSameBox)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
