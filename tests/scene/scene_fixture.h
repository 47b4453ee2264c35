#pragma once
// Fixtures for the presenter's tests: a game folder with the engine's records at
// their start values and a FakeWindow installed.
#include <gtest/gtest.h>

#include <string>

#include "gfx/surface.h"
#include "platform/core/fake_window.h"
#include "tests/support/picture_checks.h"

namespace harlo::test {

// Every record of the engine, the window and the runner at its start values.
void resetEngineRecords();

// A game folder as the working directory, a FakeWindow as the main window, the
// recording sound, and the engine shut down at the end if a test started it.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // runDriver(DriverRequest::start) on the game written so far.
  void startEngine();
  // Runs timer 1 until the transition ends, as the window does (the end latches
  // 97), then one tick.
  void finishTransitionAndTick();

  TempGameDir dir;
  FakeWindow window;
};

}  // namespace harlo::test
