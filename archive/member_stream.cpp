#include "archive/member_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace harlo {

// The inflater's state, and the archive's bytes read ahead of the member's
// chunks: the first chunk is 1024 bytes, and a read of the file for each would
// cost a system call per member. Small members that lie together are often all
// in one read.
constexpr size_t kReadAhead = 16 * 1024;

struct MemberInflater {
  z_stream z;
  int64_t aheadStart = 0;  // file position of ahead[0]
  size_t aheadLength = 0;  // bytes of ahead that hold the file
  uint8_t ahead[kReadAhead];
};

namespace {

constexpr int kGzipFixedHeader = 10;
constexpr uint8_t kFlagHeaderCrc = 0x02;
constexpr uint8_t kFlagExtra = 0x04;
constexpr uint8_t kFlagName = 0x08;
constexpr uint8_t kFlagComment = 0x10;
constexpr uint8_t kFlagsReserved = 0xE0;

z_stream& zlibOf(MemberStream* stream) { return stream->inflater->z; }

// An empty window: nothing produced, nothing to hand out.
void emptyWindow(MemberStream* stream) {
  zlibOf(stream).next_out = stream->outWindow;
  zlibOf(stream).avail_out = kMemberWindowSize;
  stream->readPos = 0;
  stream->windowFilled = 0;
}

// One inflate call into [out, out + capacity); the bytes it made, with its
// result in `result`.
int inflateInto(MemberStream* stream, uint8_t* out, int capacity, int& result) {
  z_stream& z = zlibOf(stream);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(capacity);
  result = inflate(&z, stream->finishing ? Z_FINISH : Z_NO_FLUSH);
  return capacity - static_cast<int>(z.avail_out);
}

// Reads up to n bytes of the member into inBuffer; returns how many arrived. A
// short read means the archive file ended (or failed) inside the member: nothing
// more will come, so the rest of the member is given up.
int readChunk(MemberStream* stream, int n) {
  MemberInflater& in = *stream->inflater;
  size_t got = 0;
  while (got < static_cast<size_t>(n)) {
    const int64_t at = stream->readOffset + static_cast<int64_t>(got);
    if (at < in.aheadStart || at >= in.aheadStart + static_cast<int64_t>(in.aheadLength)) {
      // A refill as large as the read-ahead is read straight into the input.
      if (static_cast<size_t>(n) - got >= kReadAhead) {
        const size_t direct = readAt(stream->archive->file, at, stream->inBuffer + got, static_cast<size_t>(n) - got);
        got += direct;
        break;
      }
      in.aheadStart = at;
      in.aheadLength = readAt(stream->archive->file, at, in.ahead, kReadAhead);
      if (in.aheadLength == 0) break;
    }
    const size_t offset = static_cast<size_t>(at - in.aheadStart);
    const size_t take = std::min(static_cast<size_t>(n) - got, in.aheadLength - offset);
    std::memcpy(stream->inBuffer + got, in.ahead + offset, take);
    got += take;
  }
  stream->readOffset += static_cast<int64_t>(got);
  stream->remaining -= n;
  if (got < static_cast<size_t>(n)) stream->remaining = 0;
  return static_cast<int>(got);
}

// Refill: only when the inflater's input is used up.
void refill(MemberStream* stream) {
  z_stream& z = zlibOf(stream);
  if (z.avail_in != 0) return;
  int n = kMemberRefillSize;
  if (stream->remaining < kMemberRefillSize) {
    n = stream->remaining;
    stream->finishing = 1;
  }
  const int got = readChunk(stream, n);
  z.next_in = stream->inBuffer;
  z.avail_in = static_cast<uInt>(got);
}

// Inflates the next bytes of the member into [out, out + capacity), refilling
// the input as needed; how many it made, 0 when the member is exhausted: ended
// properly, or given up because inflate failed, the data ran out before its
// end, or a call made no progress with nothing left to feed it. A call that
// produces nothing is followed by a further refill and call; each such round
// consumes input, reads input or ends the member, so the loop ends.
int inflateSome(MemberStream* stream, uint8_t* out, int capacity) {
  if (!stream->inflaterReady) return 0;
  refill(stream);
  for (;;) {
    if (stream->ended || stream->damaged) return 0;
    const uInt inputBefore = zlibOf(stream).avail_in;
    int result = Z_OK;
    const int made = inflateInto(stream, out, capacity, result);
    if (result == Z_STREAM_END) {
      stream->ended = 1;
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      stream->damaged = 1;
    } else if (made == 0) {
      if (zlibOf(stream).avail_in == inputBefore && (inputBefore != 0 || stream->remaining == 0))
        stream->damaged = 1;
      else
        refill(stream);
    }
    if (made > 0) return made;
  }
}

// Brings the next byte into the window if there is one: when the window is
// used up, it is filled again. False when the member is exhausted.
bool advance(MemberStream* stream) {
  if (detail::windowHasByte(stream)) return true;
  stream->readPos = 0;
  stream->windowFilled = inflateSome(stream, stream->outWindow, kMemberWindowSize);
  return stream->windowFilled > 0;
}

// Hands out up to n bytes into `destination`: what the window holds, then, for
// a request of at least a window, inflated straight into the destination, with
// no copy through the window. Fewer than n only at the member's end.
int take(MemberStream* stream, uint8_t* destination, int n) {
  int done = 0;
  while (done < n) {
    if (detail::windowHasByte(stream)) {
      const int part = std::min(n - done, stream->windowFilled - stream->readPos);
      std::memcpy(destination + done, stream->outWindow + stream->readPos, static_cast<size_t>(part));
      stream->readPos += part;
      done += part;
    } else if (n - done >= kMemberWindowSize) {
      const int made = inflateSome(stream, destination + done, n - done);
      if (made == 0) break;
      done += made;
    } else if (!advance(stream)) {
      break;
    }
  }
  return done;
}

}  // namespace

int gzipHeaderLength(const uint8_t* buffer, int n) {
  if (!buffer || n < kGzipFixedHeader) return -1;
  if (buffer[0] != 0x1F || buffer[1] != 0x8B || buffer[2] != 8) return -1;
  const uint8_t flags = buffer[3];
  if (flags & kFlagsReserved) return -1;
  int length = kGzipFixedHeader;
  if (flags & kFlagExtra) {
    if (n - length < 2) return -1;
    const int extra = buffer[length] | (buffer[length + 1] << 8);
    if (n - length - 2 < extra) return -1;
    length += 2 + extra;
  }
  for (const uint8_t flag : {kFlagName, kFlagComment}) {
    if (!(flags & flag)) continue;
    const void* nul = std::memchr(buffer + length, 0, static_cast<size_t>(n - length));
    if (!nul) return -1;
    length = static_cast<int>(static_cast<const uint8_t*>(nul) - buffer) + 1;
  }
  if (flags & kFlagHeaderCrc) {
    if (n - length < 2) return -1;
    length += 2;
  }
  return length;
}

MemberStream* openStream(const char* archiveName, ArchiveOpen* why) {
  if (why) *why = ArchiveOpen::noMemory;
  MemberStream* stream = new (std::nothrow) MemberStream{};
  if (!stream) return nullptr;
  stream->inflater = new (std::nothrow) MemberInflater{};
  stream->archive = stream->inflater ? openArchive(archiveName, why) : nullptr;
  if (!stream->archive) {
    delete stream->inflater;
    delete stream;
    return nullptr;
  }
  emptyWindow(stream);
  return stream;
}

bool closeStream(MemberStream* stream) {
  if (!stream) return false;
  closeMember(stream);
  closeArchive(stream->archive);
  delete stream->inflater;
  delete stream;
  return true;
}

MemberOpen openMember(MemberStream* stream, const char* name) {
  if (!stream) return MemberOpen::memberNotFound;
  return openMemberAt(stream, findMember(stream->archive, name));
}

MemberOpen openMemberAt(MemberStream* stream, int i) {
  if (!stream) return MemberOpen::memberNotFound;
  // A member left open is closed first so that its inflater is not leaked.
  closeMember(stream);
  const int64_t offset = memberDataOffset(stream->archive, i);
  if (offset < 0) return MemberOpen::memberNotFound;
  stream->readOffset = offset;
  const int size = std::max(0, memberSize(stream->archive, i));
  stream->finishing = 0;
  const int first = size >= kMemberFirstChunk ? kMemberFirstChunk : std::max(0, size - 1);
  stream->remaining = size;
  const int got = readChunk(stream, first);
  stream->headerLength = gzipHeaderLength(stream->inBuffer, got);
  if (stream->headerLength < 0) return MemberOpen::notGzip;

  z_stream& z = zlibOf(stream);
  z = z_stream{};
  if (inflateInit2(&z, -15) != Z_OK) {
    emptyWindow(stream);
    return MemberOpen::inflaterUnavailable;
  }
  stream->inflaterReady = 1;
  z.next_in = stream->inBuffer + stream->headerLength;
  z.avail_in = static_cast<uInt>(got - stream->headerLength);
  int result = Z_OK;
  stream->readPos = 0;
  stream->windowFilled = inflateInto(stream, stream->outWindow, kMemberWindowSize, result);
  if (result == Z_STREAM_END) {
    stream->ended = 1;
    return MemberOpen::memberOpened;
  }
  // No progress is possible when the first chunk holds nothing after the header;
  // the first refill brings the data.
  if (result == Z_OK || (result == Z_BUF_ERROR && got == stream->headerLength)) return MemberOpen::memberOpened;
  stream->damaged = 1;
  emptyWindow(stream);
  return MemberOpen::inflateFailed;
}

namespace detail {

int readByteAfterWindow(MemberStream* stream) {
  if (!stream || !advance(stream)) return -1;
  return static_cast<int8_t>(stream->outWindow[stream->readPos++]);
}

bool atEndAfterWindow(MemberStream* stream) { return !stream || !advance(stream); }

}  // namespace detail

int readBytes(MemberStream* stream, uint8_t* destination, int count, int capacity) {
  const int n = std::min(count, capacity);
  if (n <= 0 || !destination) return 0;
  const int done = stream ? take(stream, destination, n) : 0;
  std::memset(destination + done, 0xFF, static_cast<size_t>(n - done));
  return n;
}

int readAvailable(MemberStream* stream, uint8_t* destination, int capacity) {
  if (!stream || !destination || capacity <= 0) return 0;
  return take(stream, destination, capacity);
}

bool closeMember(MemberStream* stream) {
  if (!stream) return false;
  z_stream& z = zlibOf(stream);
  if (stream->inflaterReady) {
    inflateEnd(&z);
    stream->inflaterReady = 0;
  }
  z = z_stream{};
  emptyWindow(stream);
  stream->ended = 0;
  stream->damaged = 0;
  z.next_in = stream->inBuffer;
  z.avail_in = 0;
  stream->remaining = 0;
  return true;
}

int findMember(const MemberStream* stream, const char* name) {
  return stream ? findMember(stream->archive, name) : -1;
}

int memberCount(const MemberStream* stream) { return stream ? memberCount(stream->archive) : -1; }

bool memberDamaged(const MemberStream* stream) { return stream && stream->damaged; }

}  // namespace harlo
