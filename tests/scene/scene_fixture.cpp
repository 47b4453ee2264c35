/*
 * Gives each presenter test fresh engine records and a fake main window, and drives the engine
 * through its driver requests and timer 1.
 */
#include "tests/scene/scene_fixture.h"

#include "gfx/transitions.h"
#include "platform/core/main_window.h"
#include "shell/window_host.h"
#include "scene/game_driver.h"
#include "shell/headless_runner.h"
#include "shell/window_procedure.h"

namespace harlo::test {

void resetEngineRecords() { harlo::resetAllRecords(); }

void EngineTest::SetUp() {
  resetEngineRecords();
  setMainWindow(&window);
}

void EngineTest::TearDown() {
  // Shut down before the reset, while the fake window is still installed.
  if (driverState() != DriverState::idle) runDriver(DriverRequest::shutDown);
  resetEngineRecords();
  setMainWindow(nullptr);
  setWindowHost(nullptr);
}

void EngineTest::startEngine() { runDriver(DriverRequest::start); }

void EngineTest::finishTransitionAndTick() {
  // The guard makes an endless transition fail below instead of hanging the test.
  for (int guard = 0; guard < 100 && transitionBusy(); ++guard) windowTimer(1);
  ASSERT_FALSE(transitionBusy());
  runDriver(DriverRequest::tick);
}

}  // namespace harlo::test
