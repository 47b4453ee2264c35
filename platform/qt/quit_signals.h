#pragma once
// Interrupt, terminate and hang-up signals as a request to close the window.
//
// Without this, the sound library catches SIGINT and SIGTERM for an event queue
// the player never reads, so Ctrl+C in a terminal or `kill` did nothing. The
// handler only writes a byte to a pipe; a socket notifier on the GUI thread reads
// it and calls the callback, which closes the window the ordinary way (the
// engine shuts down, "sag" is written and "temp" deleted). A second signal while
// the first is being handled ends the process at once.
#include <functional>

class QObject;

namespace harlo {

// Installs the handlers (before the sound starts, so that it keeps them) and
// calls `onSignal` on the GUI thread for each signal. `owner` owns the notifier.
// False when the pipe could not be made; the signals then keep their defaults.
bool closeOnQuitSignals(QObject* owner, std::function<void()> onSignal);

}  // namespace harlo
