#pragma once
// The stream that inflates one gzip member of an archive at a time.
//
// The gzip header is checked and skipped here (gzipHeaderLength); the raw deflate
// data after it is inflated with zlib (window bits -15) and handed out a byte at
// a time, or in blocks (readBytes, readAvailable). Checksums and the gzip
// trailer are never read. Every member opened is closed with closeMember before
// the next one is opened on the same stream, since the stream shares the
// archive file's position with its index.
//
// Chunking: the first chunk is 1024 bytes, or S - 1 for a member of S < 1024
// bytes (its last byte arrives alone with the next refill), and the whole gzip
// header must lie in it. Each refill, taken when the inflater's input is used
// up, reads 16 KiB or what is left, and the refill that reads the last bytes
// switches inflate to Z_FINISH. A first chunk that holds nothing but the gzip
// header (an 11-byte member, or a header that fills all 1024 bytes) still opens:
// the first inflate has no input and cannot progress, which is not taken as a
// failure, and the data comes with the first refill.
//
// Blocks: inflate fills a 32 KiB window, from which bytes are handed out; a
// block read of a window or more is inflated straight into the caller's buffer.
// A byte costs the same whatever the window's size (about a nanosecond, the
// call's own work); the blocks keep zlib's own work near what one inflate of
// the whole member into one buffer costs: each call copies what it made into
// zlib's history as well, and a call that ends on a small output or input
// buffer leaves the fast loop early. The bytes handed out are the same for any
// sizes of chunk, refill and window: inflate's output does not depend on how
// its input and output are cut.
//
// Damage: a member whose deflate data is broken, cut short or stops making
// progress ends as exhausted, after handing out only the bytes inflate really
// produced; memberDamaged tells such an end from a proper one. A member cut
// short by the end of the archive file is read as far as the file goes (a short
// read is never taken as complete).
//
// readByte and atEnd are inline for the common case, a byte still in the window;
// the rest (refill, inflate, end) is out of line and behaves exactly alike.
// zlib is used only inside member_stream.cpp: its state sits behind `inflater`.
#include <cstdint>

#include "archive/archive_index.h"

namespace harlo {

constexpr int kMemberFirstChunk = 1024;
constexpr int kMemberRefillSize = 16 * 1024;
constexpr int kMemberWindowSize = 32 * 1024;

// What opening a member gave. The numbers are those the engine has always
// reported; every caller treats anything but memberOpened alike, as the member
// not being available.
enum class MemberOpen : int32_t {
  memberOpened = 0,
  memberNotFound = -1,       // no stream, or the entry index is out of range
  inflateFailed = -2,        // the first inflate call failed: damaged data
  inflaterUnavailable = -3,  // the inflater could not be set up (memory)
  notGzip = -4,              // the gzip header is not acceptable
};

// The raw inflater of a stream (zlib's state), made with the stream.
struct MemberInflater;

struct MemberStream {
  int32_t headerLength;   // gzip header length of the current member
  int32_t readPos;        // index in outWindow of the next byte to hand out
  int32_t finishing;      // 1 once the last compressed bytes are read: inflate finishes
  int32_t ended;          // 1 once inflate returned Z_STREAM_END
  // Bytes of outWindow that inflate has filled, taken after each inflate call
  // into it. Kept beside readPos so that the test made for every byte reads one
  // number from the same cache line.
  int32_t windowFilled;
  uint8_t inBuffer[kMemberRefillSize];
  uint8_t outWindow[kMemberWindowSize];
  int32_t remaining;      // compressed bytes of the member not yet read
  int64_t readOffset;     // file position of the next compressed byte to read
  MemberInflater* inflater;  // owned; reads inBuffer, fills outWindow
  ArchiveIndex* archive;  // owned
  int32_t inflaterReady;  // 1 while the inflater's state is set up
  int32_t damaged;        // 1 when the member ended without Z_STREAM_END
};

// A stream over the archive file `archiveName`, or nullptr when it cannot be
// opened, with the reason in `why` when it is given.
MemberStream* openStream(const char* archiveName, ArchiveOpen* why = nullptr);
// Releases everything; false when the stream is none.
bool closeStream(MemberStream* stream);
// memberNotFound when the stream is none; otherwise openMemberAt(findMember(name)).
MemberOpen openMember(MemberStream* stream, const char* name);
MemberOpen openMemberAt(MemberStream* stream, int i);
// The next byte as a signed 8-bit value widened to int, or -1 when exhausted (a
// byte 0xFF also reads -1: loop on atEnd, not on the value).
inline int readByte(MemberStream* stream);
// Reads min(count, capacity) bytes (0xFF past the end); returns how many.
int readBytes(MemberStream* stream, uint8_t* destination, int count, int capacity);
// Reads up to `capacity` bytes, fewer only at the member's end; returns how many
// (0 once the member is exhausted, or without a stream). For readers that take
// a member whole.
int readAvailable(MemberStream* stream, uint8_t* destination, int capacity);
// Whether the member is exhausted (or none is open).
inline bool atEnd(MemberStream* stream);
// Ends the inflater if set up; false when the stream is none.
bool closeMember(MemberStream* stream);
int findMember(const MemberStream* stream, const char* name);
int memberCount(const MemberStream* stream);
// Whether the open member has ended through damage rather than its proper end.
bool memberDamaged(const MemberStream* stream);
// Length of the gzip header at the start of buffer, or -1 when not acceptable.
int gzipHeaderLength(const uint8_t* buffer, int n);

namespace detail {
int readByteAfterWindow(MemberStream* stream);
bool atEndAfterWindow(MemberStream* stream);

// readPos is handled as unsigned here: a sign-extending load of it after the
// store of the previous call defeats the processor's store-to-load shortcut and
// triples the cost of a byte. It is never negative, so the value is the same.
inline bool windowHasByte(const MemberStream* stream) {
  return static_cast<uint32_t>(stream->readPos) < static_cast<uint32_t>(stream->windowFilled);
}
}  // namespace detail

inline int readByte(MemberStream* stream) {
  if (stream && detail::windowHasByte(stream)) [[likely]] {
    const uint32_t pos = static_cast<uint32_t>(stream->readPos);
    stream->readPos = static_cast<int32_t>(pos + 1);
    return static_cast<int8_t>(stream->outWindow[pos]);
  }
  return detail::readByteAfterWindow(stream);
}

inline bool atEnd(MemberStream* stream) {
  if (stream && detail::windowHasByte(stream)) [[likely]]
    return false;
  return detail::atEndAfterWindow(stream);
}

}  // namespace harlo
