#pragma once
// archive/: the resource archives "ga", "wa" and "fa". Owns the tar index of an
// archive file (this header) and the stream that inflates one gzip member at a
// time (member_stream.h). Calls the platform's files (platform/core/files.h)
// and, privately, zlib.
//
// The index of one resource archive: a tar file whose members are gzip files.
//
// The file is walked once, header by header, keeping of each entry only its
// name, the position of its data and its size. The walk is not made at
// opening but as far as each question needs and no further: the entry i reads
// the headers up to i, a name the headers up to its first bearer, and only the
// member count, or a name that no entry read so far bears, reads to the end.
// So a game's start, which finds a few names near the start of each archive,
// reads a few headers rather than all of them (an archive of 2,000 faces, one
// header read per member, costs about 2 ms to walk), and every answer is the
// one a walk of the whole file at opening would give. The reader is narrow on
// purpose: only the name and the size field of a header are read, nothing is
// verified, and every block found at a header position is an entry, the zero
// blocks that end a tar archive included.
//
// Size field: the eleven bytes at offsets 124 to 134, each '0'..'9' taken at its
// decimal value times an octal weight (8^10 down to 8^0), any other byte as 0.
// The next header follows the data rounded up to whole 512-byte blocks.
//
// Memory: per entry 12 bytes of record, its name and a NUL in one pooled buffer,
// and, once a name was looked up, 16 to 32 bytes of name table; no header is
// kept. A run of consecutive
// all-zero blocks (each an entry with the empty name and size 0) is one record
// however long it is, and a hole of a sparse file is stepped over without being
// read, so a sparse or zero-filled archive of any size costs a few kilobytes.
// Entry numbers, their order and their data positions are the same as if every
// block had a record of its own.
//
// Limits:
// - Only the first 2^31 - 1 bytes of a file are looked at; a header must lie
//   wholly inside them and inside the file, a trailing piece under 512 bytes is
//   ignored.
// - A size field worth 2^31 or more is kept as an entry with size 2^31 - 1 (its
//   data runs past the end of any file this reader accepts); the scan moves on by
//   the field's true value and so ends there. Positions only ever move forward,
//   and nothing past the end of the file is read.
// - A size that lies (data cut short by the end of the file) is kept as
//   decoded; the member stream notices the short reads.
// - A name filling all 100 bytes of its field without a NUL is those 100
//   bytes; names are compared within the field and never beyond it.
// - Names are found through a hash table of the entries read so far, made (or
//   caught up) in one go by the first look-up after headers were read; a walk
//   on for a name not among them compares each new header's name with it. The
//   first entry of a name wins. Without memory for the table, look-ups scan the
//   entries in order.
//   Without memory for more entries the scan stops and the entries read so far
//   stay usable.
// - Only regular files are opened (a folder or a pipe named like an archive is
//   not), and opening never blocks on one.
#include <cstdint>

#include "platform/core/files.h"
#include "platform/core/name_index.h"

namespace harlo {

// nameAt of a record that stands for a run of all-zero blocks.
constexpr uint32_t kZeroRun = UINT32_MAX;

// One header of the archive, or one run of all-zero blocks.
struct ArchiveRecord {
  uint32_t nameAt;      // offset of the NUL-terminated name in the pool, or kZeroRun
  uint32_t dataOffset;  // file position of the first data byte (of the run's first entry)
  int32_t sizeOrCount;  // a header: its decoded size; a run: how many blocks it holds
};

// A zero run among the records: entries firstEntry .. firstEntry + count - 1.
struct ArchiveRun {
  int32_t firstEntry;
  int32_t record;
};

struct ArchiveIndex {
  int32_t entryCount;     // entries, counting every block of every zero run
  ReadOnlyFile file;      // open for the life of the index; read by the stream
  ArchiveRecord* records;  // in file order
  int32_t recordCount;
  int32_t recordCapacity;
  ArchiveRun* runs;  // the zero runs in file order
  int32_t runCount;
  int32_t runCapacity;
  char* names;  // the pool of names
  uint32_t namesUsed;
  uint32_t namesCapacity;
  // Name -> first entry, for the records before recordsNamed (the entries
  // before entriesNamed); caught up with the walk at each look-up.
  NameIndex nameTable;
  int32_t recordsNamed;
  int32_t entriesNamed;
  bool namesUnindexed;  // the table could not be made: look-ups scan the records
  // The walk: the part of the file looked at, the next header to read, and
  // whether the walk has ended (at the end of the file, a failed read or a lack
  // of memory; then for good).
  int64_t scanLength;
  int64_t nextHeader;
  bool scanDone;
};

// Bytes of the name field at the start of a header.
constexpr int kArchiveNameField = 100;

// Why openArchive (or openStream) did or did not open an archive.
enum class ArchiveOpen : uint8_t {
  opened,
  missing,       // nothing stands at the name
  folder,        // a folder stands there
  notRegular,    // a pipe or a device stands there
  noPermission,  // the file may not be read
  unreadable,    // it could not be opened for another reason (an I/O error, a socket)
  noMemory,      // no memory for the index or the stream
};
// The reason as a user is told it, such as "it is a folder"; "" for opened.
const char* archiveOpenText(ArchiveOpen outcome);

// A new index over the archive file `name`, or nullptr when it cannot be
// opened, with the reason in `why` when it is given. No header is read yet.
ArchiveIndex* openArchive(const char* name, ArchiveOpen* why = nullptr);
void closeArchive(ArchiveIndex* index);
// The questions below read the headers they need first (hence the index is not
// const for them).
// The first entry whose name equals `name` byte for byte, or -1.
int findMember(ArchiveIndex* index, const char* name);
// The decoded size of entry i, or -1 when i is out of range.
int memberSize(ArchiveIndex* index, int i);
// The file position of entry i's data, or -1 when i is out of range.
int64_t memberDataOffset(ArchiveIndex* index, int i);
// Reads every header not read yet.
int memberCount(ArchiveIndex* index);

// Entry i's name, NUL-terminated (its 100-byte field up to the first NUL), or
// nullptr when i is out of range; and its length, or -1. The name lies in the
// index's pool, which moves as headers are read: it stays valid until the next
// question that reads headers (once memberCount was asked, until closeArchive).
const char* memberName(ArchiveIndex* index, int i);
int memberNameLength(ArchiveIndex* index, int i);

// Bytes the index holds in memory beyond the record itself (for the headers
// read so far).
uint64_t archiveIndexBytes(const ArchiveIndex* index);

}  // namespace harlo
