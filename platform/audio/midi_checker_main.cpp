// harlo-midi-check: FluidSynth's trial of MIDI files (midi_trial.h) in a process
// of its own, started by the player (midi_check.cpp) with its standard input and
// output on one socket, and answering as midi_checker_protocol.h says. A trial
// that hangs is the player's to stop; should the player be gone, the watchdog
// alarm ends it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/audio/midi_checker_protocol.h"
#include "platform/audio/midi_trial.h"

namespace {

enum class Read { whole, end, broken };

Read readAll(int fd, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0 && done == 0 ? Read::end : Read::broken;
    done += static_cast<size_t>(got);
  }
  return Read::whole;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

int main() {
  using namespace harlo;
  if (::isatty(0)) {
    std::fputs("harlo-midi-check: the player starts this program itself; it is not for use on its own\n", stderr);
    return 2;
  }
  prepareMidiTrials();
  if (!writeAll(1, &midiCheckerReady, 1)) return 1;
  std::vector<uint8_t> piece;
  for (;;) {
    uint8_t header[midiCheckerHeaderSize];
    const Read request = readAll(0, header, sizeof header);
    if (request == Read::end) return 0;
    if (request == Read::broken) return 1;
    uint64_t size = 0;
    for (size_t i = 0; i < sizeof header; ++i) size |= uint64_t{header[i]} << (8 * i);
    if (size == 0 || size > midiCheckerPieceLimit) return 2;
    piece.resize(static_cast<size_t>(size));
    if (readAll(0, piece.data(), piece.size()) != Read::whole) return 1;
    ::alarm(midiCheckerWatchdogSeconds);
    const uint8_t answer = midiPlayable(piece.data(), piece.size()) ? 1 : 0;
    ::alarm(0);
    if (!writeAll(1, &answer, 1)) return 1;
  }
}
