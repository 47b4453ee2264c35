#include "archive/archive_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace harlo {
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
constexpr int64_t kNarrowWindow = 512;
constexpr int64_t kLongJump = 4 * 1024;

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

bool addHeader(ArchiveIndex* index, const uint8_t* header, int64_t position, int64_t size) {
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
  index->records[index->recordCount++] =
      ArchiveRecord{index->namesUsed, static_cast<uint32_t>(position + kBlock),
                    static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX))};
  index->namesUsed += length + 1;
  ++index->entryCount;
  return true;
}

bool addZeroRun(ArchiveIndex* index, int64_t position, int32_t count) {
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
      filled = static_cast<int64_t>(readAt(*file, position, bytes, static_cast<size_t>(std::min(want, length - position))));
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

// Where entry i is kept: its record, and its place in a zero run (-1 for a
// header's entry).
struct Place {
  int32_t record;
  int32_t inRun;
};

Place placeOf(const ArchiveIndex* index, int32_t i) {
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

std::string_view nameAt(const ArchiveIndex* index, const ArchiveRecord& record) {
  if (record.nameAt == kZeroRun) return {};
  return std::string_view(index->names + record.nameAt);
}

// The name of an entry already read (the name table's view of its numbers).
std::string_view storedName(const ArchiveIndex* index, int32_t entry) {
  return nameAt(index, index->records[placeOf(index, entry).record]);
}

// Brings the name table up to the records read so far, all at once: the walk
// itself adds no name (a walk for the member count needs no table, and a table
// grown one name at a time while a million headers are read is rehashed and
// missed in the cache over and over), so the table is made, or caught up, at
// the first look-up after a walk. Without memory for the table it is given up
// for good and findMember scans the records.
void indexNewNames(ArchiveIndex* index) {
  if (index->namesUnindexed || index->recordsNamed == index->recordCount) return;
  if (!reserveNames(index->nameTable, static_cast<size_t>(index->recordCount))) {
    releaseNames(index->nameTable);
    index->namesUnindexed = true;
    return;
  }
  auto nameOf = [index](int32_t e) { return storedName(index, e); };
  // Each name's slot is fetched some names before it is filled.
  constexpr int32_t ahead = 16;
  uint32_t hashes[ahead];
  const int32_t first = index->recordsNamed, end = index->recordCount;
  for (int32_t r = first; r < end && r < first + ahead; ++r) {
    hashes[r % ahead] = hashName(nameAt(index, index->records[r]));
    prefetchSlot(index->nameTable, hashes[r % ahead]);
  }
  int32_t entry = index->entriesNamed;
  for (int32_t r = first; r < end; ++r) {
    const ArchiveRecord& record = index->records[r];
    const uint32_t hash = hashes[r % ahead];
    if (r + ahead < end) {
      hashes[r % ahead] = hashName(nameAt(index, index->records[r + ahead]));
      prefetchSlot(index->nameTable, hashes[r % ahead]);
    }
    addName(index->nameTable, nameAt(index, record), hash, entry, nameOf);
    entry += record.nameAt == kZeroRun ? record.sizeOrCount : 1;
  }
  index->recordsNamed = index->recordCount;
  index->entriesNamed = entry;
}

void finishScan(ArchiveIndex* index) {
  index->scanDone = true;
  shrinkToFit(index->records, index->recordCount, index->recordCapacity);
  shrinkToFit(index->runs, index->runCount, index->runCapacity);
  shrinkToFit(index->names, index->namesUsed, index->namesCapacity);
}

// Reads headers on from where the last scan stopped, adding an entry (or a zero
// run) for each, until `enough` says the records so far answer the question or
// the file ends. The scan's end (the file's end, a read that failed, memory
// that ran out) is final: later questions see the same entries.
template <class Enough>
void scanHeaders(ArchiveIndex* index, Enough&& enough) {
  if (index->scanDone) return;
  static thread_local Window window{};
  window.file = &index->file;
  window.length = index->scanLength;
  window.start = 0;
  window.filled = 0;
  int64_t lastJump = 0;
  int64_t& position = index->nextHeader;
  while (index->scanLength - position >= kBlock) {
    const uint8_t* header = window.block(position, lastJump > kLongJump ? kNarrowWindow : kWideWindow);
    if (!header) break;
    if (allZero(header)) {
      const int64_t count = zeroRunLength(window, position);
      if (!addZeroRun(index, position, static_cast<int32_t>(count))) break;
      position += count * kBlock;
      lastJump = kBlock;
    } else {
      const int64_t size = decodeSize(header);
      if (!addHeader(index, header, position, size)) break;
      lastJump = kBlock + (size + kBlock - 1) / kBlock * kBlock;
      position += lastJump;
    }
    if (enough()) return;
  }
  finishScan(index);
}

void scanToEntry(ArchiveIndex* index, int32_t i) {
  scanHeaders(index, [index, i] { return index->entryCount > i; });
}

// Whether entry i exists, reading headers up to it if they were not read yet.
bool inRange(ArchiveIndex* index, int i) {
  if (!index || i < 0) return false;
  if (i >= index->entryCount) scanToEntry(index, i);
  return i < index->entryCount;
}

ArchiveOpen archiveOpenOf(OpenOutcome opened) {
  switch (opened) {
    case OpenOutcome::opened: return ArchiveOpen::opened;
    case OpenOutcome::missing: return ArchiveOpen::missing;
    case OpenOutcome::folder: return ArchiveOpen::folder;
    case OpenOutcome::notRegular: return ArchiveOpen::notRegular;
    case OpenOutcome::noPermission: return ArchiveOpen::noPermission;
    case OpenOutcome::failed: break;
  }
  return ArchiveOpen::unreadable;
}

}  // namespace

const char* archiveOpenText(ArchiveOpen outcome) {
  switch (outcome) {
    case ArchiveOpen::opened: return "";
    case ArchiveOpen::missing: return "there is no such file";
    case ArchiveOpen::folder: return "it is a folder";
    case ArchiveOpen::notRegular: return "not a regular file";
    case ArchiveOpen::noPermission: return "reading it is not permitted";
    case ArchiveOpen::unreadable: return "it cannot be read";
    case ArchiveOpen::noMemory: return "out of memory";
  }
  return "";
}

ArchiveIndex* openArchive(const char* name, ArchiveOpen* why) {
  ArchiveOpen ignored;
  ArchiveOpen& outcome = why ? *why : ignored;
  outcome = ArchiveOpen::missing;
  if (!name) return nullptr;
  ArchiveIndex* index = new (std::nothrow) ArchiveIndex{};
  if (!index) {
    outcome = ArchiveOpen::noMemory;
    return nullptr;
  }
  OpenOutcome opened;
  if (!openReadOnly(name, index->file, &opened)) {
    delete index;
    outcome = archiveOpenOf(opened);
    return nullptr;
  }
  index->scanLength = std::min(index->file.length, kLargestArchive);
  outcome = ArchiveOpen::opened;
  return index;
}

void closeArchive(ArchiveIndex* index) {
  if (!index) return;
  closeReadOnly(index->file);
  std::free(index->records);
  std::free(index->runs);
  std::free(index->names);
  releaseNames(index->nameTable);
  delete index;
}

int findMember(ArchiveIndex* index, const char* name) {
  if (!index || !name) return -1;
  const size_t length = ::strnlen(name, kArchiveNameField + 1);
  if (length > static_cast<size_t>(kArchiveNameField)) return -1;
  // A copy: the name may be one of the pool's, which moves while headers are read.
  char copy[kArchiveNameField];
  std::memcpy(copy, name, length);
  const std::string_view wanted(copy, length);
  // The entries read so far; then, while the name is not among them, the
  // headers after them, up to the first that bears it.
  int32_t found = -1;
  indexNewNames(index);
  if (!index->namesUnindexed) {
    found = findName(index->nameTable, wanted, [index](int32_t e) { return storedName(index, e); });
  } else {
    int32_t entry = 0;
    for (int32_t r = 0; r < index->recordCount && found < 0; ++r) {
      const ArchiveRecord& record = index->records[r];
      if (nameAt(index, record) == wanted) found = entry;
      entry += record.nameAt == kZeroRun ? record.sizeOrCount : 1;
    }
  }
  if (found >= 0 || index->scanDone) return found;
  scanHeaders(index, [&] {
    const ArchiveRecord& record = index->records[index->recordCount - 1];
    if (nameAt(index, record) != wanted) return false;
    found = index->entryCount - (record.nameAt == kZeroRun ? record.sizeOrCount : 1);
    return true;
  });
  return found;
}

int memberSize(ArchiveIndex* index, int i) {
  if (!inRange(index, i)) return -1;
  const Place place = placeOf(index, i);
  return place.inRun >= 0 ? 0 : index->records[place.record].sizeOrCount;
}

int64_t memberDataOffset(ArchiveIndex* index, int i) {
  if (!inRange(index, i)) return -1;
  const Place place = placeOf(index, i);
  const int64_t first = index->records[place.record].dataOffset;
  return place.inRun >= 0 ? first + int64_t{place.inRun} * kBlock : first;
}

int memberCount(ArchiveIndex* index) {
  if (!index) return -1;
  scanHeaders(index, [] { return false; });
  return index->entryCount;
}

const char* memberName(ArchiveIndex* index, int i) {
  if (!inRange(index, i)) return nullptr;
  const ArchiveRecord& record = index->records[placeOf(index, i).record];
  return record.nameAt == kZeroRun ? "" : index->names + record.nameAt;
}

int memberNameLength(ArchiveIndex* index, int i) {
  const char* name = memberName(index, i);
  return name ? static_cast<int>(std::strlen(name)) : -1;
}

uint64_t archiveIndexBytes(const ArchiveIndex* index) {
  if (!index) return 0;
  return sizeof(ArchiveRecord) * static_cast<uint64_t>(index->recordCapacity) +
         sizeof(ArchiveRun) * static_cast<uint64_t>(index->runCapacity) + index->namesCapacity +
         sizeof(NameSlot) * static_cast<uint64_t>(index->nameTable.capacity);
}

}  // namespace harlo
