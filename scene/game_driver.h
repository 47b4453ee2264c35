#pragma once
// The scene presenter: the game driver and the engine's lifecycle, the scene
// update, layer composition, the text box, the characters' blink and the
// presenter's resources (surfaces, streams, state).
//
// It owns the presenter's resources (presenter_resources.h) for the engine's
// run. It may call the script engine, the save slots, gfx, the archives, sound,
// the platform's main window and the input latch (input/event_latch.h); nothing
// of the window procedure, Qt or the headless runner.
//
// runDriver is the one entry the window calls: start while the window is
// created, tick from the message loop's idle branch, shut down while it is
// destroyed.
#include <cstdint>

namespace harlo {

// The three requests, by the numbers the window passes.
enum class DriverRequest : int32_t {
  tick = 0,
  start = 1,
  shutDown = 255,
};

// The driver's states. The numbers are the ones the headless runner's state
// files show.
enum class DriverState : int32_t {
  idle = 0,  // before the first request
  starting = 1,
  running = 2,
  shuttingDown = 255,  // also after a start that failed: the next tick shuts down
  ended = 1028,
};

void runDriver(DriverRequest request);
DriverState driverState();
// Whether the engine's resources exist and its script is open: from the
// start's checks to the shutdown. Updates, waits, saves and loads do nothing
// otherwise.
bool engineRunning();
// Back to the state before the first request (tests); releases nothing.
void resetDriverState();

}  // namespace harlo
