/*
 * Checks a MIDI file in one forward pass and sums up what it holds. readMidiFile checks the
 * header, then bounds each track chunk and gives it to a fresh TrackReader, so running status
 * cannot leak from one track to the next. The reader steps through the events until end of track
 * or the first fault, and that fault ends the whole read. Offsets count from the start of the file
 * throughout, so a fault's position needs no conversion.
 */
#include "platform/core/midi_file.h"

#include <cstring>

namespace harlo {
namespace {

constexpr int kMostTracks = 127;
constexpr int64_t kLongestTrack = INT32_MAX;

constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kEndOfTrack = 0x2F;

uint32_t big32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Reads one track, bounded by its chunk: [at, end) of the file.
class TrackReader {
 public:
  TrackReader(const uint8_t* data, size_t at, size_t end) : data_(data), at_(at), end_(end) {}

  // The track's length in ticks, or a fault with its offset.
  MidiFault read(int64_t& ticks, int64_t& events, size_t& faultAt) {
    ticks = 0;
    int runningStatus = -1;
    for (;;) {
      // faultAt is set before each step that can fail, so a bad delta time is reported at its
      // first byte.
      faultAt = at_;
      if (at_ >= end_) return MidiFault::noEndOfTrack;
      uint32_t delta = 0;
      if (MidiFault f = number(delta); f != MidiFault::none) return f;
      // A delta is below 2^28 and the sum is checked after each one, so the 64-bit total cannot
      // overflow.
      ticks += delta;
      if (ticks > kLongestTrack) return MidiFault::trackTooLong;
      ++events;
      faultAt = at_;
      if (at_ >= end_) return MidiFault::eventOutsideTrack;
      int status = data_[at_];
      if (status < 0x80) {
        if (runningStatus < 0) return MidiFault::noRunningStatus;
        // at_ stays put, so the loop below reads this byte as data. After 90 3C 40, the bytes 00
        // 3E 40 are a delta of 0 and another 90 message.
        status = runningStatus;  // the byte is the first data byte
      } else {
        ++at_;
      }
      if (status < kSysEx) {
        runningStatus = status;
        // Program change (Cn) and channel pressure (Dn) carry one data byte, the other channel
        // messages two.
        const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        for (int k = 0; k < dataBytes; ++k) {
          faultAt = at_;
          if (at_ >= end_) return MidiFault::eventOutsideTrack;
          if (data_[at_++] >= 0x80) return MidiFault::dataByteTooLarge;
        }
        continue;
      }
      // From here on the event is not a channel message, so the next event needs a status byte of
      // its own.
      runningStatus = -1;
      if (status == kSysEx) {
        uint32_t length = 0;
        if (MidiFault f = number(length); f != MidiFault::none) return f;
        faultAt = at_;
        if (MidiFault f = skip(length); f != MidiFault::none) return f;
        continue;
      }
      if (status != kMeta) {
        // at_ is already past the status byte, so one step back points at it.
        faultAt = at_ - 1;
        return MidiFault::unplayedStatus;
      }
      faultAt = at_;
      if (at_ >= end_) return MidiFault::eventOutsideTrack;
      const uint8_t type = data_[at_++];
      uint32_t length = 0;
      if (MidiFault f = number(length); f != MidiFault::none) return f;
      faultAt = at_;
      if (type >= 0x80 || !standardLength(type, length)) return MidiFault::badMeta;
      const size_t payload = at_;
      if (MidiFault f = skip(length); f != MidiFault::none) return f;
      // The three bytes can be read without a bounds check: standardLength has fixed the length at
      // 3 and skip has shown that they lie inside the track.
      if (type == 0x51 && (data_[payload] | data_[payload + 1] | data_[payload + 2]) == 0) {
        faultAt = payload;
        return MidiFault::zeroTempo;
      }
      if (type == kEndOfTrack) return MidiFault::none;
    }
  }

 private:
  // A variable-length number of at most four bytes, inside the track.
  MidiFault number(uint32_t& value) {
    // Seven bits per byte, high group first; a set top bit means more follow. 81 48 gives 1 << 7 |
    // 0x48 = 200. A fourth byte with its top bit still set is a fault.
    value = 0;
    for (int k = 0; k < 4; ++k) {
      if (at_ >= end_) return MidiFault::eventOutsideTrack;
      const uint8_t byte = data_[at_++];
      value = value << 7 | (byte & 0x7F);
      if (byte < 0x80) return MidiFault::none;
    }
    return MidiFault::numberTooLong;
  }

  MidiFault skip(uint32_t length) {
    // at_ never passes end_, so the subtraction cannot wrap, whereas at_ + length could where
    // size_t has 32 bits.
    if (length > end_ - at_) return MidiFault::eventOutsideTrack;
    at_ += length;
    return MidiFault::none;
  }

  // The meta events whose length the standard fixes.
  static bool standardLength(uint8_t type, uint32_t length) {
    // Other types pass with any length; skip still keeps them inside the track.
    switch (type) {
      case kEndOfTrack: return length == 0;
      case 0x51: return length == 3;  // tempo
      case 0x54: return length == 5;  // SMPTE offset
      case 0x58: return length == 4;  // time signature
      case 0x59: return length == 2;  // key signature
      default: return true;
    }
  }

  const uint8_t* data_;
  size_t at_;
  size_t end_;
};

// Takes the summary by value, so the header numbers and totals gathered before the fault stay in
// the result.
MidiFileSummary fault(MidiFileSummary summary, MidiFault what, size_t at) {
  summary.fault = what;
  summary.faultOffset = at;
  return summary;
}

}  // namespace

MidiFileSummary readMidiFile(const uint8_t* data, size_t size) {
  MidiFileSummary summary;
  // The size test comes first because the reads up to data[13] rely on it.
  if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0 || big32(data + 4) != 6)
    return fault(summary, MidiFault::noHeader, 0);
  summary.format = data[8] << 8 | data[9];
  summary.tracks = data[10] << 8 | data[11];
  summary.division = data[12] << 8 | data[13];
  if (summary.format > 2) return fault(summary, MidiFault::badFormat, 8);
  if (summary.tracks < 1 || summary.tracks > kMostTracks) return fault(summary, MidiFault::badTrackCount, 10);
  // A set top bit marks a time-code division.
  if (summary.division == 0 || summary.division >= 0x8000) return fault(summary, MidiFault::badDivision, 12);

  size_t at = 14;
  for (int track = 0; track < summary.tracks; ++track) {
    // at never exceeds size, so size - at cannot wrap; the 8 bytes are the chunk's name and
    // length.
    if (size - at < 8) return fault(summary, MidiFault::missingTrack, at);
    if (std::memcmp(data + at, "MTrk", 4) != 0) return fault(summary, MidiFault::notATrack, at);
    const uint32_t length = big32(data + at + 4);
    if (length > size - at - 8) return fault(summary, MidiFault::chunkOutsideFile, at + 4);
    const size_t start = at + 8;
    // at moves to the next chunk by the declared length, wherever the end-of-track event stands.
    at = start + length;
    int64_t ticks = 0;
    size_t faultAt = 0;
    const MidiFault found = TrackReader(data, start, at).read(ticks, summary.events, faultAt);
    if (found != MidiFault::none) return fault(summary, found, faultAt);
    // The longest track counts, not the sum: tracks of 480 and 960 ticks give 960.
    if (ticks > summary.ticks) summary.ticks = ticks;
  }
  if (summary.ticks == 0) return fault(summary, MidiFault::noLength, 14);
  return summary;
}

const char* midiFaultName(MidiFault fault) {
  switch (fault) {
    case MidiFault::none: return "none";
    case MidiFault::noHeader: return "no MIDI header";
    case MidiFault::badFormat: return "format other than 0, 1 or 2";
    case MidiFault::badTrackCount: return "no tracks, or more than 127";
    case MidiFault::badDivision: return "division of 0 or in time code";
    case MidiFault::missingTrack: return "a declared track is missing";
    case MidiFault::notATrack: return "a chunk other than a track among the tracks";
    case MidiFault::chunkOutsideFile: return "a track runs past the end of the file";
    case MidiFault::numberTooLong: return "a number longer than four bytes";
    case MidiFault::noRunningStatus: return "a data byte without running status";
    case MidiFault::dataByteTooLarge: return "a data byte of 128 or more";
    case MidiFault::unplayedStatus: return "an escape or system message";
    case MidiFault::badMeta: return "a meta event of the wrong type or length";
    case MidiFault::zeroTempo: return "a tempo of 0";
    case MidiFault::eventOutsideTrack: return "an event runs past the end of its track";
    case MidiFault::noEndOfTrack: return "no end of track";
    case MidiFault::trackTooLong: return "a track longer than 2^31 - 1 ticks";
    case MidiFault::noLength: return "a piece of no length";
  }
  // Reached only by a value that is none of the enumerators.
  return "unknown";
}

}  // namespace harlo
