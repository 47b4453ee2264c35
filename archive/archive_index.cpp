#include "archive/archive_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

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

// The name at the start of a header and a NUL-terminated query, compared within
// the 100-byte field: a field without a NUL is a 100-byte name.
bool nameEquals(const uint8_t* field, const char* name) {
  for (int k = 0; k < kArchiveNameField; ++k) {
    if (field[k] != static_cast<uint8_t>(name[k])) return false;
    if (field[k] == 0) return true;
  }
  return name[kArchiveNameField] == 0;
}

// FNV-1a over a name of `length` bytes.
uint32_t hashName(const uint8_t* name, int length) {
  uint32_t h = 2166136261u;
  for (int k = 0; k < length; ++k) h = (h ^ name[k]) * 16777619u;
  return h;
}

int fieldNameLength(const uint8_t* field) {
  const void* nul = std::memchr(field, 0, kArchiveNameField);
  return nul ? static_cast<int>(static_cast<const uint8_t*>(nul) - field) : kArchiveNameField;
}

// Builds the name table; leaves it absent when memory runs short.
void indexNames(ArchiveIndex* index) {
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

// Opens a regular file for reading without blocking on a pipe or a device.
FILE* openRegularFile(const char* name, int64_t& length) {
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  length = info.st_size;
  return file;
}

// Walks the headers from position 0, appending an entry for each.
void scanHeaders(ArchiveIndex* index, int64_t length) {
  static thread_local uint8_t window[kWideWindow];
  int64_t windowStart = 0;
  int64_t windowLength = 0;
  int64_t lastJump = 0;
  int64_t position = 0;
  while (length - position >= kBlock) {
    if (index->entryCount + 1 > index->entryCapacity) {
      if (index->entryCapacity > INT32_MAX / 2) return;
      const int32_t capacity = index->entryCapacity * 2;
      void* grown = std::realloc(index->entries, sizeof(ArchiveEntry) * static_cast<size_t>(capacity));
      if (!grown) return;
      index->entries = static_cast<ArchiveEntry*>(grown);
      index->entryCapacity = capacity;
    }
    if (position < windowStart || position + kBlock > windowStart + windowLength) {
      const int64_t want = std::min(lastJump > kLongJump ? kNarrowWindow : kWideWindow, length - position);
      if (::fseeko(index->archiveFile, position, SEEK_SET) != 0) return;
      windowStart = position;
      windowLength = static_cast<int64_t>(std::fread(window, 1, static_cast<size_t>(want), index->archiveFile));
      // A short read means the file shrank or failed under us: stop there.
      if (windowLength < kBlock) return;
    }
    ArchiveEntry& entry = index->entries[index->entryCount];
    std::memcpy(entry.rawHeader, window + (position - windowStart), kBlock);
    const int64_t size = decodeSize(entry.rawHeader);
    entry.dataOffset = static_cast<uint32_t>(position + kBlock);
    entry.storedSize = static_cast<int32_t>(size > INT32_MAX ? INT32_MAX : size);
    lastJump = kBlock + (size + kBlock - 1) / kBlock * kBlock;
    position += lastJump;
    ++index->entryCount;
  }
}

}  // namespace

ArchiveIndex* openArchive(const char* name) {
  if (!name) return nullptr;
  ArchiveIndex* index = new (std::nothrow) ArchiveIndex{};
  if (!index) return nullptr;
  int64_t length = 0;
  index->archiveFile = openRegularFile(name, length);
  if (!index->archiveFile) {
    delete index;
    return nullptr;
  }
  index->entries = static_cast<ArchiveEntry*>(std::malloc(sizeof(ArchiveEntry)));
  if (!index->entries) {
    std::fclose(index->archiveFile);
    delete index;
    return nullptr;
  }
  index->entryCapacity = 1;
  scanHeaders(index, std::min(length, kLargestArchive));
  indexNames(index);
  std::rewind(index->archiveFile);
  return index;
}

void closeArchive(ArchiveIndex* index) {
  if (!index) return;
  if (index->archiveFile) std::fclose(index->archiveFile);
  std::free(index->entries);
  delete[] index->nameSlots;
  delete index;
}

int findMember(const ArchiveIndex* index, const char* name) {
  if (!index || !name) return -1;
  if (!index->nameSlots) {
    for (int32_t i = 0; i < index->entryCount; ++i)
      if (nameEquals(index->entries[i].rawHeader, name)) return i;
    return -1;
  }
  const size_t length = ::strnlen(name, kArchiveNameField + 1);
  if (length > static_cast<size_t>(kArchiveNameField)) return -1;
  uint32_t slot = hashName(reinterpret_cast<const uint8_t*>(name), static_cast<int>(length)) &
                  index->nameSlotMask;
  for (;;) {
    const int32_t held = index->nameSlots[slot];
    if (held == 0) return -1;
    if (nameEquals(index->entries[held - 1].rawHeader, name)) return held - 1;
    slot = (slot + 1) & index->nameSlotMask;
  }
}

int memberSize(const ArchiveIndex* index, int i) {
  if (!index || i < 0 || i >= index->entryCount) return -1;
  return index->entries[i].storedSize;
}

FILE* seekMember(ArchiveIndex* index, int i) {
  if (!index || i < 0 || i >= index->entryCount) return nullptr;
  if (::fseeko(index->archiveFile, index->entries[i].dataOffset, SEEK_SET) != 0) return nullptr;
  return index->archiveFile;
}

int memberCount(const ArchiveIndex* index) { return index ? index->entryCount : -1; }

int memberNameLength(const ArchiveIndex* index, int i) {
  if (!index || i < 0 || i >= index->entryCount) return -1;
  return fieldNameLength(index->entries[i].rawHeader);
}

}  // namespace harlo
