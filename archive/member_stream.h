#pragma once
// The stream that inflates one gzip member of an archive at a time.
//
// The gzip header is checked and skipped here; the raw deflate data is inflated
// with zlib through a 1024-byte input buffer and a 4096-byte output window and
// handed out a byte at a time. Checksums are never read. Every member opened is
// closed with closeMember before the next one is opened on the same stream.
#include <zlib.h>

#include <cstdint>
#include <cstdio>

#include "archive/archive_index.h"

namespace harlo {

struct MemberStream {
  int32_t headerLength;
  int32_t readPos;
  int32_t flushMode;
  int32_t ended;
  uint8_t inBuffer[1024];
  uint8_t outWindow[4096];
  int32_t remaining;
  FILE* archiveFile;
  z_stream inflater;
  ArchiveIndex* archive;  // owned
  int32_t inflaterReady;  // 1 while the inflater's state is set up
};

MemberStream* openStream(const char* archiveName);
int closeStream(MemberStream* stream);
// -1 when the stream is none; otherwise openMemberAt(findMember(name)).
int openMember(MemberStream* stream, const char* name);
// 0 ok; -1 index out of range; -4 gzip header not acceptable; -3 inflater not set
// up; -2 first inflate failed.
int openMemberAt(MemberStream* stream, int i);
// The next byte as a signed 8-bit value widened to int, or -1 when exhausted.
int readByte(MemberStream* stream);
// Reads min(count, capacity) bytes (0xFF past the end); returns how many.
int readBytes(MemberStream* stream, uint8_t* destination, int count, int capacity);
// 1 when the member is exhausted.
int atEnd(MemberStream* stream);
int closeMember(MemberStream* stream);
int findMember(const MemberStream* stream, const char* name);
int memberCount(const MemberStream* stream);
// Length of the gzip header at the start of buffer, or -1 when not acceptable.
int gzipHeaderLength(const uint8_t* buffer, int n);

}  // namespace harlo
