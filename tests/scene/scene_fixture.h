#pragma once
// Fixtures for the presenter's tests: a game folder with the engine's records at
// their start values and a FakeWindow installed, and pixel helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "platform/core/fake_window.h"
#include "tests/support/game_fixture.h"

namespace harlo::test {

// Owns a surface.
struct SurfaceDeleter {
  void operator()(Surface* s) const { destroySurface(s); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;

Rgb pixelOf(const Surface* surface, int x, int y);
// How many pixels of the rectangle are not `colour`.
int pixelsOtherThan(const Surface* surface, int x, int y, int w, int h, Rgb colour);
// True when every pixel of the rectangle is `colour`.
bool filledWith(const Surface* surface, int x, int y, int w, int h, Rgb colour);
// True when the two surfaces hold the same pixels in the rectangle.
bool sameRegion(const Surface* a, const Surface* b, int x, int y, int w, int h);
// A copy of a surface.
SurfacePtr copyOf(const Surface* surface);

// A member of an archive holding a BMP of one colour, or of a colour function.
ArchiveMember bmpMember(const std::string& name, int w, int h, Rgb fill);
ArchiveMember bmpMember(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& colour);

// Every record of the engine, the window and the runner at its start values.
void resetEngineRecords();

// A game folder as the working directory, a FakeWindow as the main window, the
// recording sound, and the engine shut down at the end if a test started it.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // runDriver(1) on the game written so far.
  void startEngine();
  // Runs timer 1 until the transition ends, as the window does (the end latches
  // 97), then one tick.
  void finishTransitionAndTick();

  TempGameDir dir;
  FakeWindow window;
};

}  // namespace harlo::test
