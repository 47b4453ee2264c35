#pragma once
// Every record of the engine below the shell back to its start values, as in a
// freshly started program: the driver, the latch, the transition engine, the
// presenter state, the blink clocks and their generator, the players and the
// sound devices (the recording back-end, its record emptied), the commands run,
// the stepper's bounds and the pixel row loops. The script engine's own records
// (scene state, flags, script, labels) get theirs when the engine starts.
//
// For the headless runner's start and for tests between games; it releases
// nothing the driver owns (shut the engine down first).
namespace harlo {

void resetEngineRecords();

}  // namespace harlo
