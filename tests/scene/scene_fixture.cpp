#include "tests/scene/scene_fixture.h"

#include "gfx/transitions.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recording.h"
#include "platform/core/main_window.h"
#include "platform/core/window_host.h"
#include "scene/blink.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "script/commands.h"
#include "script/script_source.h"
#include "shell/event_latch.h"
#include "shell/window_procedure.h"

namespace harlo::test {

void resetEngineRecords() {
  resetWindowState();
  resetDriverState();
  resetEventLatch();
  resetTransitionEngine();
  resetPresenterState();
  resetBlinkClocks();
  seedBlinkRandom();
  useRecordingAudio();
  clearAudioRecord();
  resetCommandsRun();
}

void EngineTest::SetUp() {
  resetEngineRecords();
  setMainWindow(&window);
}

void EngineTest::TearDown() {
  if (driverState() != driverIdle) runDriver(driverShuttingDown);
  resetEngineRecords();
  setMainWindow(nullptr);
  setWindowHost(nullptr);
}

void EngineTest::startEngine() { runDriver(driverStarting); }

void EngineTest::finishTransitionAndTick() {
  for (int guard = 0; guard < 100 && transitionBusy(); ++guard) windowTimer(1);
  ASSERT_FALSE(transitionBusy());
  runDriver(0);
}

}  // namespace harlo::test
