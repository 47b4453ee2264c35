#include "bench/archive/reference_indexes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace harlo::reference {

// The index as it was before names were pooled: every header copied whole into
// a table grown by doubling, and a name table over the copies.
namespace headers {
namespace {

int64_t decodeSize(const uint8_t* header) {
  int64_t size = 0;
  for (int k = 0; k < 11; ++k) {
    const uint8_t c = header[124 + k];
    size = size * 8 + ((c >= '0' && c <= '9') ? c - '0' : 0);
  }
  return size;
}

uint32_t hashName(const uint8_t* name, int length) {
  uint32_t h = 2166136261u;
  for (int k = 0; k < length; ++k) h = (h ^ name[k]) * 16777619u;
  return h;
}

int fieldNameLength(const uint8_t* field) {
  const void* nul = std::memchr(field, 0, 100);
  return nul ? static_cast<int>(static_cast<const uint8_t*>(nul) - field) : 100;
}

void indexNames(Index* index) {
  uint32_t slots = 16;
  while (slots < static_cast<uint32_t>(index->entryCount) * 2u) slots *= 2;
  int32_t* table = new (std::nothrow) int32_t[slots]();
  if (!table) return;
  const uint32_t mask = slots - 1;
  for (int32_t i = 0; i < index->entryCount; ++i) {
    const uint8_t* field = index->entries[i].rawHeader;
    const int length = fieldNameLength(field);
    uint32_t slot = hashName(field, length) & mask;
    for (;;) {
      const int32_t held = table[slot];
      if (held == 0) {
        table[slot] = i + 1;
        break;
      }
      const uint8_t* other = index->entries[held - 1].rawHeader;
      if (fieldNameLength(other) == length && std::memcmp(other, field, length) == 0) break;
      slot = (slot + 1) & mask;
    }
  }
  index->nameSlots = table;
  index->nameSlotMask = mask;
}

void scanHeaders(Index* index, int64_t length) {
  static thread_local uint8_t window[64 * 1024];
  int64_t windowStart = 0, windowLength = 0, lastJump = 0, position = 0;
  while (length - position >= 512) {
    if (index->entryCount + 1 > index->entryCapacity) {
      if (index->entryCapacity > INT32_MAX / 2) return;
      const int32_t capacity = index->entryCapacity * 2;
      void* grown = std::realloc(index->entries, sizeof(Entry) * static_cast<size_t>(capacity));
      if (!grown) return;
      index->entries = static_cast<Entry*>(grown);
      index->entryCapacity = capacity;
    }
    if (position < windowStart || position + 512 > windowStart + windowLength) {
      const int64_t want = std::min<int64_t>(lastJump > 32 * 1024 ? 4 * 1024 : 64 * 1024, length - position);
      if (::fseeko(index->archiveFile, position, SEEK_SET) != 0) return;
      windowStart = position;
      windowLength = static_cast<int64_t>(std::fread(window, 1, static_cast<size_t>(want), index->archiveFile));
      if (windowLength < 512) return;
    }
    Entry& entry = index->entries[index->entryCount];
    std::memcpy(entry.rawHeader, window + (position - windowStart), 512);
    const int64_t size = decodeSize(entry.rawHeader);
    entry.dataOffset = static_cast<uint32_t>(position + 512);
    entry.storedSize = static_cast<int32_t>(size > INT32_MAX ? INT32_MAX : size);
    lastJump = 512 + (size + 511) / 512 * 512;
    position += lastJump;
    ++index->entryCount;
  }
}

}  // namespace

Index* openArchive(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  Index* index = new Index{};
  index->archiveFile = ::fdopen(fd, "rb");
  index->entries = static_cast<Entry*>(std::malloc(sizeof(Entry)));
  index->entryCapacity = 1;
  scanHeaders(index, std::min<int64_t>(info.st_size, INT32_MAX));
  indexNames(index);
  std::rewind(index->archiveFile);
  return index;
}

void closeArchive(Index* index) {
  std::fclose(index->archiveFile);
  std::free(index->entries);
  delete[] index->nameSlots;
  delete index;
}

int entryCount(const Index* index) { return index->entryCount; }

}  // namespace headers

// The index as it was in the commit before headers were read lazily: the whole
// file walked at opening, names pooled, and the name table built in one pass
// after the walk. Kept unchanged as the reference of the lazy index's whole
// walk, in time and in memory.
namespace eager {
namespace {

constexpr int kBlock = 512;
constexpr int64_t kLargestArchive = INT32_MAX;
constexpr int kSizeField = 124;
constexpr int kSizeDigits = 11;

// Headers are read through a window of the file so that archives of many small
// members cost one read per window, not one per header. After a long jump (a big
// member skipped) only a small window is read, since the next jump is likely
// long too.
constexpr int64_t kWideWindow = 64 * 1024;
constexpr int64_t kNarrowWindow = 4 * 1024;
constexpr int64_t kLongJump = 32 * 1024;

// The size field's true value: decimal digits at octal weights, others as 0.
int64_t decodeSize(const uint8_t* header) {
  int64_t size = 0;
  for (int k = 0; k < kSizeDigits; ++k) {
    const uint8_t c = header[kSizeField + k];
    size = size * 8 + ((c >= '0' && c <= '9') ? c - '0' : 0);
  }
  return size;
}

bool allZero(const uint8_t* block) {
  // A header's name makes its first bytes non-zero: most blocks end here.
  if (block[0] != 0) return false;
  uint64_t any = 0;
  for (int k = 0; k < kBlock; k += 8) {
    uint64_t word;
    std::memcpy(&word, block + k, sizeof word);
    any |= word;
  }
  return any == 0;
}

int fieldNameLength(const uint8_t* field) {
  const void* nul = std::memchr(field, 0, kArchiveNameField);
  return nul ? static_cast<int>(static_cast<const uint8_t*>(nul) - field) : kArchiveNameField;
}

// Doubles a table's capacity when it is full; false when memory ran out.
template <class Row>
bool roomForOne(Row*& rows, int32_t count, int32_t& capacity) {
  if (count < capacity) return true;
  if (capacity > INT32_MAX / 2) return false;
  const int32_t grown = capacity ? capacity * 2 : 16;
  void* moved = std::realloc(rows, sizeof(Row) * static_cast<size_t>(grown));
  if (!moved) return false;
  rows = static_cast<Row*>(moved);
  capacity = grown;
  return true;
}

// Gives back what a table holds beyond its count, where the allocator can.
template <class Row, class Count>
void shrinkToFit(Row*& rows, Count count, Count& capacity) {
  if (count == capacity || count == 0) return;
  if (void* moved = std::realloc(rows, sizeof(Row) * static_cast<size_t>(count))) {
    rows = static_cast<Row*>(moved);
    capacity = count;
  }
}

bool addHeader(Index* index, const uint8_t* header, int64_t position, int64_t size) {
  const uint32_t length = static_cast<uint32_t>(fieldNameLength(header));
  if (!roomForOne(index->records, index->recordCount, index->recordCapacity)) return false;
  if (index->namesCapacity - index->namesUsed < length + 1) {
    uint32_t capacity = index->namesCapacity ? index->namesCapacity : 4096;
    while (capacity - index->namesUsed < length + 1) {
      if (capacity > UINT32_MAX / 2) return false;
      capacity *= 2;
    }
    char* names = static_cast<char*>(std::realloc(index->names, capacity));
    if (!names) return false;
    index->names = names;
    index->namesCapacity = capacity;
  }
  std::memcpy(index->names + index->namesUsed, header, length);
  index->names[index->namesUsed + length] = '\0';
  index->records[index->recordCount++] = ArchiveRecord{index->namesUsed, static_cast<uint32_t>(position + kBlock),
                                                       static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX))};
  index->namesUsed += length + 1;
  ++index->entryCount;
  return true;
}

bool addZeroRun(Index* index, int64_t position, int32_t count) {
  if (!roomForOne(index->records, index->recordCount, index->recordCapacity) ||
      !roomForOne(index->runs, index->runCount, index->runCapacity))
    return false;
  index->runs[index->runCount++] = ArchiveRun{index->entryCount, index->recordCount};
  index->records[index->recordCount++] = ArchiveRecord{kZeroRun, static_cast<uint32_t>(position + kBlock), count};
  index->entryCount += count;
  return true;
}

// The file as seen through the header window.
struct Window {
  const ReadOnlyFile* file;
  int64_t length;  // of the part of the file that is looked at
  int64_t start = 0;
  int64_t filled = 0;
  uint8_t bytes[kWideWindow];

  // The block at `position`, read with `want` bytes of window when it is not in
  // the window; nullptr when the file ended (or failed) before it.
  const uint8_t* block(int64_t position, int64_t want) {
    if (position < start || position + kBlock > start + filled) {
      start = position;
      filled =
          static_cast<int64_t>(readAt(*file, position, bytes, static_cast<size_t>(std::min(want, length - position))));
      // A short read means the file shrank or failed under us: stop there.
      if (filled < kBlock) return nullptr;
    }
    return bytes + (position - start);
  }
  bool holds(int64_t position) const { return position >= start && position + kBlock <= start + filled; }
};

// The run of all-zero blocks that begins with the zero block at `position`:
// how many blocks it holds (the run ends at a block that is not all zero, at
// the end of the file, or where the file could not be read). Holes of a sparse
// file are counted without reading them.
int64_t zeroRunLength(Window& window, int64_t position) {
  int64_t next = position + kBlock;
  while (window.length - next >= kBlock) {
    if (!window.holds(next)) {
      // Only whole blocks of a hole are stepped over; a block the hole ends in
      // is read.
      const int64_t hole = (std::min(nextDataAt(*window.file, next), window.length) - next) / kBlock * kBlock;
      if (hole > 0) {
        next += hole;
        continue;
      }
    }
    const uint8_t* block = window.block(next, kWideWindow);
    if (!block || !allZero(block)) break;
    next += kBlock;
  }
  return (next - position) / kBlock;
}

// Walks the headers from position 0, adding an entry for each.
void scanHeaders(Index* index, int64_t length) {
  static thread_local Window window{};
  window.file = &index->file;
  window.length = length;
  window.start = 0;
  window.filled = 0;
  int64_t lastJump = 0;
  int64_t position = 0;
  while (length - position >= kBlock) {
    const uint8_t* header = window.block(position, lastJump > kLongJump ? kNarrowWindow : kWideWindow);
    if (!header) return;
    if (allZero(header)) {
      const int64_t count = zeroRunLength(window, position);
      if (!addZeroRun(index, position, static_cast<int32_t>(count))) return;
      position += count * kBlock;
      lastJump = kBlock;
      continue;
    }
    const int64_t size = decodeSize(header);
    if (!addHeader(index, header, position, size)) return;
    lastJump = kBlock + (size + kBlock - 1) / kBlock * kBlock;
    position += lastJump;
  }
}

// Where entry i is kept: its record, and its place in a zero run (-1 for a
// header's entry).
struct Place {
  int32_t record;
  int32_t inRun;
};

Place placeOf(const Index* index, int32_t i) {
  // The last run that begins at or before entry i.
  const ArchiveRun* begin = index->runs;
  const ArchiveRun* end = begin + index->runCount;
  const ArchiveRun* after =
      std::upper_bound(begin, end, i, [](int32_t entry, const ArchiveRun& run) { return entry < run.firstEntry; });
  if (after == begin) return Place{i, -1};
  const ArchiveRun& run = after[-1];
  const int32_t count = index->records[run.record].sizeOrCount;
  if (i - run.firstEntry < count) return Place{run.record, i - run.firstEntry};
  return Place{run.record + 1 + (i - run.firstEntry - count), -1};
}

std::string_view nameAt(const Index* index, const ArchiveRecord& record) {
  if (record.nameAt == kZeroRun) return {};
  return std::string_view(index->names + record.nameAt);
}

// The name table, built once the scan is done. Without memory for it the table
// stays empty and findMember scans.
void indexNames(Index* index) {
  if (!reserveNames(index->nameTable, static_cast<size_t>(index->recordCount))) return;
  auto nameOf = [index](int32_t entry) { return std::string_view(memberName(index, entry)); };
  int32_t entry = 0;
  for (int32_t r = 0; r < index->recordCount; ++r) {
    const ArchiveRecord& record = index->records[r];
    addName(index->nameTable, nameAt(index, record), entry, nameOf);
    entry += record.nameAt == kZeroRun ? record.sizeOrCount : 1;
  }
}

bool inRange(const Index* index, int i) { return index && i >= 0 && i < index->entryCount; }

}  // namespace

Index* openArchive(const char* name) {
  if (!name) return nullptr;
  Index* index = new (std::nothrow) Index{};
  if (!index) return nullptr;
  if (!openReadOnly(name, index->file)) {
    delete index;
    return nullptr;
  }
  scanHeaders(index, std::min(index->file.length, kLargestArchive));
  shrinkToFit(index->records, index->recordCount, index->recordCapacity);
  shrinkToFit(index->runs, index->runCount, index->runCapacity);
  shrinkToFit(index->names, index->namesUsed, index->namesCapacity);
  indexNames(index);
  return index;
}

void closeArchive(Index* index) {
  if (!index) return;
  closeReadOnly(index->file);
  std::free(index->records);
  std::free(index->runs);
  std::free(index->names);
  releaseNames(index->nameTable);
  delete index;
}

int findMember(const Index* index, const char* name) {
  if (!index || !name) return -1;
  const size_t length = ::strnlen(name, kArchiveNameField + 1);
  if (length > static_cast<size_t>(kArchiveNameField)) return -1;
  const std::string_view wanted(name, length);
  if (index->nameTable.capacity != 0)
    return findName(index->nameTable, wanted,
                    [index](int32_t entry) { return std::string_view(memberName(index, entry)); });
  int32_t entry = 0;
  for (int32_t r = 0; r < index->recordCount; ++r) {
    const ArchiveRecord& record = index->records[r];
    if (nameAt(index, record) == wanted) return entry;
    entry += record.nameAt == kZeroRun ? record.sizeOrCount : 1;
  }
  return -1;
}

int memberCount(const Index* index) { return index ? index->entryCount : -1; }

const char* memberName(const Index* index, int i) {
  if (!inRange(index, i)) return nullptr;
  const ArchiveRecord& record = index->records[placeOf(index, i).record];
  return record.nameAt == kZeroRun ? "" : index->names + record.nameAt;
}

}  // namespace eager

}  // namespace harlo::reference
