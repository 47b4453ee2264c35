#pragma once
// A strict reader of the Standard MIDI File structure: the gate every MIDI file
// passes before the synthesizer sees it.
//
// The synthesizer's own parser takes any bytes and can loop for ever over a few
// damaged ones (a chunk length that walks backwards, a piece of no length that
// it restarts without end), so nothing reaches it that this reader has not
// walked from the first byte to the last event. The reader is plain code over a
// buffer: no platform call, no allocation, time linear in the file's length. It
// sits in the lowest layer so that the sound back-ends can use it, and any tool
// can report what it found.
//
// What a file must be:
// - a header chunk "MThd" of length 6: format 0, 1 or 2, 1 to 127 tracks (more
//   than the synthesizer plays are refused), a division of 1 to 32767 ticks per
//   quarter note (time-code divisions are not played);
// - then exactly that many "MTrk" chunks, each wholly inside the file (a chunk of
//   another kind among them is refused: the synthesizer would misread it);
//   whatever follows the last track is ignored;
// - in a track, events: a delta time (a variable-length number of at most four
//   bytes), then a status byte, or a data byte that repeats the running status
//   of the last channel message of the same track (a meta or SysEx event
//   cancels it); channel messages with their one or two data bytes below 128;
//   SysEx (F0) with a length; meta events (FF) with a type below 128 and a
//   length, the fixed lengths of end of track (0), tempo (3, not zero), SMPTE
//   offset (5), time signature (4) and key signature (2) as the standard gives
//   them. Escapes (F7) and the system messages F1 to FE are refused: they have
//   no place in a file the synthesizer plays;
// - every event, its data included, inside its track; each track closed by an
//   end-of-track event (bytes after it inside the chunk are ignored) and at
//   most 2^31 - 1 ticks long;
// - a piece longer than 0 ticks: one of no length would restart without end.
#include <cstddef>
#include <cstdint>

namespace harlo {

enum class MidiFault : uint8_t {
  none,
  noHeader,            // shorter than a header, or not "MThd" of length 6
  badFormat,           // format other than 0, 1 or 2
  badTrackCount,       // 0 tracks, or more than 127
  badDivision,         // 0 or a time-code division
  missingTrack,        // the file ends before a declared track
  notATrack,           // a chunk other than "MTrk" where a track is due
  chunkOutsideFile,    // a track's length runs past the end of the file
  numberTooLong,       // a variable-length number of more than four bytes
  noRunningStatus,     // a data byte where no running status holds
  dataByteTooLarge,    // a data byte of a channel message of 128 or more
  unplayedStatus,      // F7 or a system message F1 to FE
  badMeta,             // a meta type of 128 or more, or a fixed length other than the standard's
  zeroTempo,           // a tempo of 0 microseconds per quarter note
  eventOutsideTrack,   // an event or its data runs past the end of its track
  noEndOfTrack,        // a track's events end without an end-of-track event
  trackTooLong,        // a track of more than 2^31 - 1 ticks
  noLength,            // every track ends at tick 0
};

// What the reader found: the header's numbers, the piece's length, and the first
// fault with the file offset where it was found (0 when there is none).
struct MidiFileSummary {
  MidiFault fault = MidiFault::none;
  size_t faultOffset = 0;
  int format = 0;
  int tracks = 0;
  int division = 0;
  int64_t ticks = 0;   // the longest track, end-of-track event included
  int64_t events = 0;  // events of all tracks, end-of-track events included
};

MidiFileSummary readMidiFile(const uint8_t* data, size_t size);

// A short English name of the fault, for messages ("no end of track").
const char* midiFaultName(MidiFault fault);

}  // namespace harlo
