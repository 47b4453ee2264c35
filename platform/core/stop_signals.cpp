/*
 * Records the first stop signal in a flag that the run polls, and lets a second one end the
 * process.
 */
#include "platform/core/stop_signals.h"

#include <signal.h>

#include <cstdio>

namespace harlo {
namespace {

volatile sig_atomic_t caught = 0;

void onStopSignal(int number) {
  if (caught != 0) {
    // The run did not end after the first request: end it now.
    signal(number, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one takes effect when the handler
    // returns.
    raise(number);
    return;
  }
  caught = number;
}

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void catchStopSignals() {
  // Cleared before the handlers go in, so that a signal arriving during installation is not lost.
  caught = 0;
  struct sigaction action = {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : stopSignals) sigaction(number, &action, nullptr);
}

void releaseStopSignals() {
  for (int number : stopSignals) signal(number, SIG_DFL);
}

int stopSignalCaught() { return caught; }

const char* stopSignalName(int number) {
  switch (number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: {
      static char name[24];
      std::snprintf(name, sizeof name, "signal %d", number);
      return name;
    }
  }
}

}  // namespace harlo
