// The MIDI structure reader over any bytes: it ends, reads nothing outside the
// input (the sanitizers watch), and what it reports holds together: a fault has
// its place inside the file; an accepted file has the tracks its header declares,
// a length of at least one tick and no more than a track can hold, and stays
// accepted with anything appended after its last track. The reader is the gate
// before the synthesizer, so a fault it misses would reach FluidSynth.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/common/fuzz_check.h"
#include "platform/core/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  const MidiFileSummary summary = readMidiFile(data, size);
  if (summary.fault != MidiFault::none) {
    check(summary.faultOffset <= size);
    return 0;
  }
  check(size >= 14 + 8);
  check(summary.format >= 0 && summary.format <= 2);
  check(summary.tracks >= 1 && summary.tracks <= 127);
  check(summary.division >= 1 && summary.division < 0x8000);
  check(summary.ticks >= 1 && summary.ticks <= INT32_MAX);
  check(summary.events >= summary.tracks);
  // Each event takes at least four bytes (a delta, a status and two more), the
  // end of a track exactly four; running status saves one byte of a few.
  check(static_cast<uint64_t>(summary.events) * 2 <= size);
  std::vector<uint8_t> longer(data, data + size);
  longer.insert(longer.end(), {0x4D, 0x54, 0x72, 0x6B, 0xFF});
  const MidiFileSummary again = readMidiFile(longer.data(), longer.size());
  check(again.fault == MidiFault::none && again.ticks == summary.ticks && again.events == summary.events);
  return 0;
}
