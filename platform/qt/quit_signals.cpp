/*
 * Carries quit signals from handler context into the Qt event loop through a pipe. onQuitSignal
 * writes to one end, and the notifier set up by closeOnQuitSignals drains the other and runs the
 * callback.
 */
#include "platform/qt/quit_signals.h"

#include <QtCore/QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace harlo {
namespace {

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t signalsSeen = 0;

void onQuitSignal(int number) {
  const sig_atomic_t seen = signalsSeen;
  signalsSeen = seen + 1;
  if (seen > 0) {
    // The window did not close after the first request: give up on it.
    signal(number, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one takes effect, with the default
    // action, once the handler returns.
    raise(number);
    return;
  }
  const char byte = static_cast<char>(number);
  // The write end is non-blocking, so a full pipe cannot hang the handler.
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

}  // namespace

bool closeOnQuitSignals(QObject* owner, std::function<void()> onSignal) {
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    signalPipe[0] = signalPipe[1] = -1;
    return false;
  }
  signalsSeen = 0;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [callback = std::move(onSignal)] {
    char bytes[16];
    // Bytes waiting together give one callback.
    bool signalled = false;
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) signalled = true;
    if (signalled && callback) callback();
  });
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
  return true;
}

}  // namespace harlo
