#pragma once
// The index of one resource archive: a tar file whose members are gzip files.
//
// Opening walks the file once, header by header, and keeps a copy of every
// 512-byte header with the position and size of the member's data. The reader is
// narrow on purpose: only the name and the size field are read, nothing is
// verified, and every block found at a header position is an entry, the zero
// blocks that end a tar archive included.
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
};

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

}  // namespace harlo
