#include "shell/reader/seen_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/save_location.h"

namespace harlo {
namespace {

constexpr char magic[8] = {'H', 'R', 'L', 'S', 'E', 'E', 'N', '1'};
constexpr size_t headerSize = 12;
constexpr size_t stopSize = 8;
constexpr size_t checksumSize = 4;

SeenText seen;

uint64_t key(int32_t position, uint32_t textHash) {
  return (uint64_t{static_cast<uint32_t>(position)} << 32) | textHash;
}

uint32_t fnv(const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

SeenText& seenText() { return seen; }

void resetSeenText() { seen = SeenText{}; }

bool markSeen(int32_t position, uint32_t textHash) {
  const uint64_t k = key(position, textHash);
  if (seen.stops.count(k) != 0) return true;
  if (seen.stops.size() < seenStopLimit) {
    seen.stops.insert(k);
    seen.changed = true;
  }
  return false;
}

bool wasSeen(int32_t position, uint32_t textHash) { return seen.stops.count(key(position, textHash)) != 0; }

std::vector<uint8_t> encodeSeenText(const std::unordered_set<uint64_t>& stops) {
  std::vector<uint64_t> sorted(stops.begin(), stops.end());
  std::sort(sorted.begin(), sorted.end());
  if (sorted.size() > seenStopLimit) sorted.resize(seenStopLimit);
  std::vector<uint8_t> out(magic, magic + sizeof magic);
  out.reserve(headerSize + sorted.size() * stopSize + checksumSize);
  put32(out, static_cast<uint32_t>(sorted.size()));
  for (uint64_t k : sorted) {
    put32(out, static_cast<uint32_t>(k >> 32));
    put32(out, static_cast<uint32_t>(k));
  }
  put32(out, fnv(out.data(), out.size()));
  return out;
}

bool decodeSeenText(const uint8_t* data, size_t size, std::unordered_set<uint64_t>& stops) {
  stops.clear();
  if (size < headerSize + checksumSize || std::memcmp(data, magic, sizeof magic) != 0) return false;
  const uint32_t count = get32(data + sizeof magic);
  if (count > seenStopLimit || size != headerSize + size_t{count} * stopSize + checksumSize) return false;
  if (get32(data + size - checksumSize) != fnv(data, size - checksumSize)) return false;
  std::unordered_set<uint64_t> read;
  read.reserve(count);
  uint64_t previous = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = data + headerSize + size_t{i} * stopSize;
    const uint64_t k = uint64_t{get32(p)} << 32 | get32(p + 4);
    if (i > 0 && k <= previous) return false;
    previous = k;
    read.insert(k);
  }
  stops = std::move(read);
  return true;
}

void loadSeenText() {
  resetSeenText();
  std::vector<uint8_t> bytes;
  const size_t largest = headerSize + size_t{seenStopLimit} * stopSize + checksumSize;
  // One byte more than the largest good file, so that a longer one is refused.
  const std::string path = savedFileToRead(seenFileName);
  // A damaged file stays kept, so that it is replaced by a good one.
  seen.kept = entryExists(path);
  if (!readFile(path, bytes, largest + 1)) return;
  decodeSeenText(bytes.data(), bytes.size(), seen.stops);
}

void keepSeenText() { seen.kept = true; }

WriteResult saveSeenText() {
  if (!seen.changed || !seen.kept) return WriteResult{WriteOutcome::notAttempted, 0};
  const std::vector<uint8_t> bytes = encodeSeenText(seen.stops);
  const WriteResult result = writeSavedFile(seenFileName, bytes.data(), bytes.size());
  if (result.written()) seen.changed = false;
  return result;
}

}  // namespace harlo
