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
// runDriver is the one entry the window calls: 1 while the window is created
// (start), 0 from the message loop's idle branch (one tick), 255 while it is
// destroyed (shutdown).
#include <cstdint>

namespace harlo {

constexpr int driverIdle = 0;         // before the first request
constexpr int driverStarting = 1;
constexpr int driverRunning = 2;
constexpr int driverShuttingDown = 255;
constexpr int driverEnded = 1028;

void runDriver(int request);
// The driver's state: 0, 1, 2, 255 or 1028.
int32_t driverState();
// 1 while the engine's resources exist and its script is open: from the start's
// checks to the shutdown. Updates, waits, saves and loads do nothing otherwise.
int engineRunning();
// Back to the state before the first request (tests); releases nothing.
void resetDriverState();

}  // namespace harlo
