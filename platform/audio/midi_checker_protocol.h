#pragma once
// What the player and its MIDI checker (harlo-midi-check) say to each other over
// the socket that is the checker's standard input and output:
//   checker -> player  one byte midiCheckerReady, once FluidSynth is prepared;
//   player -> checker  a request: the piece's size as 8 bytes, least significant
//                      first (1 to midiCheckerPieceLimit), then the piece;
//   checker -> player  the answer, one byte: 1 when the piece plays, 0 when not.
// One request at a time; the checker ends when the socket closes, and on any
// request it does not understand.
#include <cstddef>
#include <cstdint>

namespace harlo {

constexpr const char* midiCheckerFile = "harlo-midi-check";
constexpr uint8_t midiCheckerReady = 'R';
constexpr size_t midiCheckerHeaderSize = 8;
// The largest MIDI file the player reads (loadMidiFile).
constexpr size_t midiCheckerPieceLimit = size_t{64} << 20;
// A trial nobody waits for any more (its player is gone without killing it)
// ends the checker after this many seconds.
constexpr unsigned midiCheckerWatchdogSeconds = 3;

}  // namespace harlo
