#pragma once
// Two earlier archive indexes, kept unchanged as the references of the archive
// benchmark: the one that copied every 512-byte header, and the one that walked
// the whole file at opening with its names pooled (the code the lazy walk came
// from). Each is measured beside the index of today in the same run.
#include <cstdint>
#include <cstdio>

#include "archive/archive_index.h"
#include "platform/core/files.h"
#include "platform/core/name_index.h"

namespace harlo::reference {

namespace headers {

struct Entry {
  uint32_t dataOffset;
  int32_t storedSize;
  uint8_t rawHeader[512];
};

struct Index {
  int32_t entryCount;
  int32_t entryCapacity;
  FILE* archiveFile;
  Entry* entries;
  int32_t* nameSlots;
  uint32_t nameSlotMask;
};

Index* openArchive(const char* name);
void closeArchive(Index* index);
int entryCount(const Index* index);

}  // namespace headers

namespace eager {

struct Index {
  int32_t entryCount;
  ReadOnlyFile file;
  ArchiveRecord* records;
  int32_t recordCount;
  int32_t recordCapacity;
  ArchiveRun* runs;
  int32_t runCount;
  int32_t runCapacity;
  char* names;
  uint32_t namesUsed;
  uint32_t namesCapacity;
  NameIndex nameTable;  // empty when it could not be made
};

// Walks the whole file and builds the name table.
Index* openArchive(const char* name);
void closeArchive(Index* index);
int findMember(const Index* index, const char* name);
int memberCount(const Index* index);
const char* memberName(const Index* index, int i);

}  // namespace eager

}  // namespace harlo::reference
