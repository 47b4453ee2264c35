#pragma once
// Interrupt, terminate and hang-up signals as a request to end a run that has
// no event loop to wake: the headless runner. The handler only notes the
// signal; the run looks at stopSignalCaught() between its steps and then ends
// as its ordinary end does (the window closed, the engine shut down). A second
// signal before the run has ended ends the process at once, by that signal.
// The window has its own handling over Qt's loop (platform/qt/quit_signals.h).
namespace harlo {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP; nothing caught yet.
void catchStopSignals();
// Gives the three signals their defaults back (what was caught stays readable).
void releaseStopSignals();
// The first signal caught since catchStopSignals, or 0.
int stopSignalCaught();
// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
const char* stopSignalName(int number);

}  // namespace harlo
