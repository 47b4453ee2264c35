#pragma once
// archive/: the resource archives "ga", "wa" and "fa". Owns the tar index of an
// archive file (this header) and the stream that inflates one gzip member at a
// time (member_stream.h). May call zlib and the C library's files only.
//
// The index of one resource archive: a tar file whose members are gzip files.
//
// Opening walks the file once, header by header, and keeps a copy of every
// 512-byte header with the position and size of the member's data. The reader is
// narrow on purpose: only the name and the size field are read, nothing is
// verified, and every block found at a header position is an entry, the zero
// blocks that end a tar archive included.
//
// Size field: the eleven bytes at offsets 124 to 134, each '0'..'9' taken at its
// decimal value times an octal weight (8^10 down to 8^0), any other byte as 0.
// The next header follows the data rounded up to whole 512-byte blocks.
//
// Limits:
// - Only the first 2^31 - 1 bytes of a file are looked at; a header must lie
//   wholly inside them and inside the file, a trailing piece under 512 bytes is
//   ignored.
// - A size field worth 2^31 or more is kept as an entry with storedSize
//   2^31 - 1 (its data runs past the end of any file this reader accepts); the
//   scan moves on by the field's true value and so ends there. Positions only
//   ever move forward, and nothing past the end of the file is read.
// - A size that lies (data cut short by the end of the file) is kept as
//   decoded; the member stream notices the short reads.
// - A name filling all 100 bytes of its field without a NUL is those 100
//   bytes; names are compared within the field and never beyond it.
// - Names are indexed in a hash table built at opening; the first entry of a
//   name wins. Without memory for the table, look-ups scan the entries in order.
// - Only regular files are opened (a folder or a pipe named like an archive is
//   not), and opening never blocks on one.
#include <cstdint>
#include <cstdio>

namespace harlo {

struct ArchiveEntry {
  uint32_t dataOffset;    // file position of the member's first data byte
  int32_t storedSize;     // size field, decimal digits at octal weights
  uint8_t rawHeader[512]; // the header block as read; the name is at its start
};

struct ArchiveIndex {
  int32_t entryCount;
  int32_t entryCapacity;
  FILE* archiveFile;      // open for the life of the index; shared with the stream
  ArchiveEntry* entries;  // rows 0 .. entryCount - 1 in file order
  // Name look-up table: open addressing, each slot 0 (free) or entry index + 1
  // of the first entry with its name; nullptr when it could not be made.
  int32_t* nameSlots;
  uint32_t nameSlotMask;  // slot count - 1 (a power of two minus one)
};

// Bytes of the name field at the start of a header.
constexpr int kArchiveNameField = 100;

// A new index over the archive file `name`, or nullptr when it cannot be opened.
ArchiveIndex* openArchive(const char* name);
void closeArchive(ArchiveIndex* index);
// The first entry whose name equals `name` byte for byte, or -1.
int findMember(const ArchiveIndex* index, const char* name);
// storedSize of entry i, or -1 when i is out of range.
int memberSize(const ArchiveIndex* index, int i);
// Positions archiveFile at entry i's data and returns it; nullptr (file not
// moved) when i is out of range.
FILE* seekMember(ArchiveIndex* index, int i);
int memberCount(const ArchiveIndex* index);

// Length of entry i's name within its 100-byte field (up to the first NUL).
int memberNameLength(const ArchiveIndex* index, int i);

}  // namespace harlo
