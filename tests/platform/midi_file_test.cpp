// The strict MIDI structure reader: what it accepts, and each fault at its place.
#include "platform/core/midi_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace harlo {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of MidiFault; inside the unnamed namespace below it would not be found, and failures would lose
// the fault's name.
void PrintTo(MidiFault fault, std::ostream* out) { *out << midiFaultName(fault); }

namespace {

using Bytes = std::vector<uint8_t>;

// Most significant byte first, as MIDI stores chunk lengths: 11 becomes 00 00 00 0B.
void put32(Bytes& to, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<uint8_t>(value >> shift));
}

// Makes the 14 bytes of a header chunk, each value cut to 16 bits, high byte first: division 480
// becomes 01 E0. Nothing is checked, so the fault cases can ask for format 3 or division 0.
Bytes header(int format, int tracks, int division) {
  Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  for (int value : {format, tracks, division}) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
  }
  return out;
}

// The length is counted from the events, so it agrees with them; a case that needs a wrong length
// has to damage the finished bytes, as cutTrack does.
Bytes track(const Bytes& events) {
  Bytes out = {'M', 'T', 'r', 'k'};
  put32(out, static_cast<uint32_t>(events.size()));
  out.insert(out.end(), events.begin(), events.end());
  return out;
}

// The track count in the header is not compared with the number of event lists; the missing-track
// case declares two and passes one.
Bytes file(const Bytes& head, const std::vector<Bytes>& events) {
  Bytes out = head;
  for (const Bytes& e : events) {
    const Bytes t = track(e);
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
// A note of 96 ticks with running status for its note-off (a note-on of
// velocity 0), and the end of the track.
const Bytes kNote = {0x00, 0x90, 60, 100, 0x60, 60, 0, 0x00, 0xFF, 0x2F, 0x00};

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(MidiFile, WellFormedFilesAreReadToTheirEnd) {
  struct Case {
    const char* what;
    Bytes bytes;
    // Length of the longest track, not the sum: two format 2 tracks of 96 ticks give 96.
    int64_t ticks;
    // Summed over the tracks, with each end of track counted: kEnd, kNote and kEnd make 1 + 3 + 1
    // = 5.
    int64_t events;
  };
  const Bytes longDelta = {0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 5, 0x00, 0xFF, 0x2F, 0x00};  // 2^28 - 1 ticks, 4 bytes
  // Eleven events and the end of track make 12. The 0x10 before the 0xA0 event is the only delta
  // that is not 0, hence 16 ticks.
  const Bytes everyKind = {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,           // SysEx with its length
                           0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,     // tempo
                           0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8,          // time signature
                           0x00, 0xFF, 0x59, 0x02, 0, 0,                 // key signature
                           0x00, 0xFF, 0x54, 0x05, 0, 0, 0, 0, 0,        // SMPTE offset
                           0x00, 0xFF, 0x01, 0x02, 'h', 'i',             // text
                           0x00, 0xFF, 0x7F, 0x00,                       // sequencer-specific, empty
                           0x00, 0xB0, 7, 100, 0x00, 0xE0, 0, 64, 0x00, 0xD0, 10,
                           0x10, 0xA0, 60, 1, 0x00, 0xFF, 0x2F, 0x00};
  const Case cases[] = {
      {"one note", file(header(0, 1, 96), {kNote}), 96, 3},
      {"three tracks of format 1", file(header(1, 3, 480), {kEnd, kNote, kEnd}), 96, 5},
      {"format 2", file(header(2, 2, 96), {kNote, kNote}), 96, 6},
      {"a four-byte delta", file(header(0, 1, 96), {longDelta}), (1 << 28) - 1, 2},
      {"every kind of event", file(header(0, 1, 96), {everyKind}), 16, 12},
      {"bytes after the last track are ignored", cat({file(header(0, 1, 96), {kNote}), {0x2A, 'x'}}), 96, 3},
      {"bytes after the end of track inside its chunk", file(header(0, 1, 96), {cat({kNote, {1, 2, 3}})}), 96, 3},
      {"a silent piece of some length", file(header(0, 1, 96), {{0x60, 0xFF, 0x2F, 0x00}}), 96, 1},
      {"127 tracks", file(header(1, 127, 96), std::vector<Bytes>(127, kNote)), 96, 127 * 3},
  };
  for (const Case& c : cases) {
    const MidiFileSummary s = readMidiFile(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(s.fault, MidiFault::none) << c.what << ": " << midiFaultName(s.fault) << " at " << s.faultOffset;
    EXPECT_EQ(s.ticks, c.ticks) << c.what;
    EXPECT_EQ(s.events, c.events) << c.what;
  }
}

TEST(MidiFile, EachFaultIsFoundWhereItIs) {
  struct Case {
    const char* what;
    Bytes bytes;
    MidiFault fault;
    size_t at;
  };
  // Byte 7 is the low byte of the header's length. No byte is added, so the header must be refused
  // for the length it declares.
  Bytes headerLength7 = file(header(0, 1, 96), {kNote});
  headerLength7[7] = 7;
  Bytes cutTrack = file(header(0, 1, 96), {kNote});
  cutTrack.pop_back();  // the chunk says one byte more than the file holds
  // Delta, status and key, but no velocity. The chunk length is right, so the fault lies at the
  // track's end, +3.
  const Bytes noteThenCut = {0x00, 0x90, 60};
  // The file of the issue: a chunk "MT'k" of 8 bytes, then bytes 0xFF, then a note.
  Bytes issue = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 1, 'M', 'T', '\'', 'k', 0, 0, 0, 8, 0};
  // 23 bytes so far, then 121 and 7 make the 151 checked below. The wrong id at offset 14 has to
  // stop the reader before this filler could be taken for events.
  issue.insert(issue.end(), 121, 0xFF);
  issue.insert(issue.end(), {0x90, 0x3C, 0x64, 0x01, 0xFF, 0x2F, 0x00});
  ASSERT_EQ(issue.size(), 151u);
  // 13 of 14 bytes: an incomplete header is reported at 0, not at the place of the cut.
  Bytes headerCut = header(0, 1, 96);
  headerCut.pop_back();
  const size_t firstEvent = 22;  // after the header (14) and the track's id and length (8)
  // Offsets inside a track build on firstEvent. Faults in a meta event are reported at +4, behind
  // its delta, FF, type and length, even when the type itself is wrong. In the case of running
  // status after a meta event, a four-byte note, a four-byte meta event and a delta put the data
  // byte 60 at +9; the meta event has cancelled the note's status. Across tracks the sum is 22 +
  // 11 + 8 + 1 = 42. The five-byte delta stands for 2^28, one more than four bytes can hold.
  const Case cases[] = {
      {"empty", {}, MidiFault::noHeader, 0},
      {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'M', 'I', 'D', 'I', ' ', 'f', 'i', 'l', 'e'}, MidiFault::noHeader, 0},
      {"header only, cut", headerCut, MidiFault::noHeader, 0},
      {"header of length 7", headerLength7, MidiFault::noHeader, 0},
      {"format 3", file(header(3, 1, 96), {kNote}), MidiFault::badFormat, 8},
      {"no tracks", header(1, 0, 96), MidiFault::badTrackCount, 10},
      {"128 tracks", file(header(1, 128, 96), std::vector<Bytes>(128, kNote)), MidiFault::badTrackCount, 10},
      {"division 0", file(header(0, 1, 0), {kNote}), MidiFault::badDivision, 12},
      {"time-code division", file(header(0, 1, 0xE728), {kNote}), MidiFault::badDivision, 12},
      {"fewer tracks than declared", file(header(1, 2, 96), {kNote}), MidiFault::missingTrack, 33},
      {"the file of the issue", issue, MidiFault::notATrack, 14},
      {"a foreign chunk first", cat({header(0, 1, 96), {'J', 'u', 'n', 'k', 0, 0, 0, 0}, track(kNote)}),
       MidiFault::notATrack, 14},
      {"a track longer than the file", cutTrack, MidiFault::chunkOutsideFile, 18},
      {"a five-byte delta", file(header(0, 1, 96), {{0x81, 0x80, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00}}),
       MidiFault::numberTooLong, firstEvent},
      {"a data byte first", file(header(0, 1, 96), {{0x00, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00}}),
       MidiFault::noRunningStatus, firstEvent + 1},
      {"running status after a meta event",
       file(header(0, 1, 96), {{0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x00, 0x10, 60, 0, 0x00, 0xFF, 0x2F, 0x00}}),
       MidiFault::noRunningStatus, firstEvent + 9},
      {"running status does not cross tracks", file(header(1, 2, 96), {kNote, {0x00, 60, 0, 0x00, 0xFF, 0x2F, 0x00}}),
       MidiFault::noRunningStatus, firstEvent + kNote.size() + 8 + 1},
      {"a status byte where data is due", file(header(0, 1, 96), {{0x00, 0x90, 60, 0x80, 0x00, 0xFF, 0x2F, 0x00}}),
       MidiFault::dataByteTooLarge, firstEvent + 3},
      {"an escape", file(header(0, 1, 96), {{0x00, 0xF7, 0x01, 0x7F, 0x00, 0xFF, 0x2F, 0x00}}),
       MidiFault::unplayedStatus, firstEvent + 1},
      {"a system message", file(header(0, 1, 96), {{0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00}}), MidiFault::unplayedStatus,
       firstEvent + 1},
      {"a meta type of 128", file(header(0, 1, 96), {{0x00, 0xFF, 0x80, 0x00, 0x00, 0xFF, 0x2F, 0x00}}),
       MidiFault::badMeta, firstEvent + 4},
      {"a tempo of two bytes", file(header(0, 1, 96), {{0x00, 0xFF, 0x51, 0x02, 1, 2, 0x60, 0xFF, 0x2F, 0x00}}),
       MidiFault::badMeta, firstEvent + 4},
      {"an end of track with data", file(header(0, 1, 96), {{0x60, 0xFF, 0x2F, 0x01, 0x00}}), MidiFault::badMeta,
       firstEvent + 4},
      {"a tempo of 0", file(header(0, 1, 96), {{0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x60, 0xFF, 0x2F, 0x00}}),
       MidiFault::zeroTempo, firstEvent + 4},
      {"a note cut by the end of its track", file(header(0, 1, 96), {noteThenCut}), MidiFault::eventOutsideTrack,
       firstEvent + 3},
      {"SysEx longer than its track", file(header(0, 1, 96), {{0x00, 0xF0, 0x7F, 1, 2}}),
       MidiFault::eventOutsideTrack, firstEvent + 3},
      {"a meta length past the track", file(header(0, 1, 96), {{0x00, 0xFF, 0x01, 0x40, 'a'}}),
       MidiFault::eventOutsideTrack, firstEvent + 4},
      {"no end of track", file(header(0, 1, 96), {{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}}),
       MidiFault::noEndOfTrack, firstEvent + 8},
      {"an empty track", file(header(0, 1, 96), {{}}), MidiFault::noEndOfTrack, firstEvent},
      {"a piece of no length", file(header(1, 2, 96), {kEnd, kEnd}), MidiFault::noLength, 14},
  };
  for (const Case& c : cases) {
    const MidiFileSummary s = readMidiFile(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(s.fault, c.fault) << c.what << ": " << midiFaultName(s.fault);
    EXPECT_EQ(s.faultOffset, c.at) << c.what;
  }
}

TEST(MidiFile, TracksLongerThanTheSynthesizerCountsAreRefused) {
  // Each delta adds 2^28 - 1 ticks: the ninth passes 2^31 - 1.
  Bytes events;
  // Six bytes each: a four-byte delta and a program change with its one data byte. Eight of them
  // reach 2147483640 ticks, still within 2^31 - 1 = 2147483647.
  for (int k = 0; k < 9; ++k) events.insert(events.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 1});
  events.insert(events.end(), kEnd.begin(), kEnd.end());
  const Bytes bytes = file(header(0, 1, 96), {events});
  const MidiFileSummary s = readMidiFile(bytes.data(), bytes.size());
  EXPECT_EQ(s.fault, MidiFault::trackTooLong);
  // Eight whole events are passed, so the fault is at the ninth delta, offset 70.
  EXPECT_EQ(s.faultOffset, 22u + 8 * 6);
}

// Every cut of a good file is refused, and never read beyond its end (the
// sanitizer build sees to that).
TEST(MidiFile, EveryTruncationIsRefused) {
  // 57 bytes in two tracks. The SysEx has a counted length, so some cuts fall inside its data; the
  // cut at 33 leaves a whole first track but one track too few.
  const Bytes good = file(header(1, 2, 96), {kNote, cat({{0x00, 0xF0, 0x02, 0x7E, 0xF7}, kNote})});
  // Without this, a file refused for some other reason would let every cut pass the test.
  ASSERT_EQ(readMidiFile(good.data(), good.size()).fault, MidiFault::none);
  for (size_t size = 0; size < good.size(); ++size) {
    // A copy of just this size, not good.data() with a smaller size: a read past the end then
    // leaves the vector's own memory, where a sanitizer can notice it.
    const Bytes cut(good.begin(), good.begin() + static_cast<long>(size));
    EXPECT_NE(readMidiFile(cut.data(), cut.size()).fault, MidiFault::none) << size;
  }
  // A null pointer must be refused even when the size claims 100 bytes.
  EXPECT_EQ(readMidiFile(nullptr, 100).fault, MidiFault::noHeader);
}

}  // namespace
}  // namespace harlo
