/*
 * Checks that the prompt is added during painting and never written into the screen surface, by
 * comparing the painted bytes with the prompt hidden, shown and unwanted, and the surface with an
 * earlier copy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/main_window.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"
#include "shell/window_procedure.h"
#include "tests/scene/scene_fixture.h"

namespace harlo {
namespace {

using test::Rgb;

// Keeps the bytes painted into the window.
class KeptCanvas final : public WindowCanvas {
 public:
  std::vector<uint8_t> pixels;
  void drawPixels(const uint8_t* from, int stride, int, int height, int, int) override {
    // Copied, so that the paints can be compared later. The cast comes first so that the product
    // is computed in size_t, not int.
    pixels.assign(from, from + static_cast<size_t>(stride) * height * 3);
  }
};

class WindowPaintTest : public test::EngineTest {};

TEST_F(WindowPaintTest, ThePromptIsPaintedOverScreenButNeverLeftInIt) {
  test::writeScript("#frame f\n#autojamp x\n#message on\n@one.\n");
  test::writeTestArchive("ga", {test::bmpMember("f", 640, 480, Rgb{40, 40, 120})});
  // Brings the driver up in place of startEngine; windowDestroyed at the end is its counterpart.
  windowCreated();
  ASSERT_EQ(driverState(), DriverState::running);
  Surface* screen = presenterResources().screen;
  const test::SurfacePtr before = test::copyOf(screen);

  KeptCanvas hidden;
  windowPaint(&hidden);
  windowTimer(3);  // the prompt's visible half
  ASSERT_EQ(windowState().promptphase, 1);
  KeptCanvas shown;
  windowPaint(&shown);
  EXPECT_NE(shown.pixels, hidden.pixels);
  EXPECT_TRUE(test::sameRegion(before.get(), screen, 0, 0, 640, 480));

  // Without the armed jump the prompt is not wanted, whatever the phase.
  sceneState().slots[slotAutojamp] = 0;
  // Timer 3 has not run again, so the cleared slot alone accounts for the missing prompt.
  KeptCanvas unwanted;
  windowPaint(&unwanted);
  EXPECT_EQ(unwanted.pixels, hidden.pixels);
  windowDestroyed();
}

}  // namespace
}  // namespace harlo
