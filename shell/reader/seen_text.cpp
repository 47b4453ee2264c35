/*
 * Keeps one set of stops in memory for the game being played and moves it to and from a
 * checksummed file. loadSeenText starts the set afresh and settles whether the file may be
 * written; markSeen then adds stops and notes the change. saveSeenText writes only when there is a
 * change and the file is kept, joining its stops with those the file holds at that moment.
 */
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
constexpr size_t largestSeenFile = headerSize + size_t{seenStopLimit} * stopSize + checksumSize;

SeenText seen;

uint64_t key(int32_t position, uint32_t textHash) {
  // Position fills the high half, so plain number order is the file's order of position and then
  // hash. Position 1 with hash 2 gives 0x0000000100000002. A negative position sorts after the
  // positive ones.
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
  // At the limit a new stop is not stored, so it goes on counting as unseen each time it is shown.
  if (seen.stops.size() < seenStopLimit) {
    seen.stops.insert(k);
    seen.changed = true;
  }
  return false;
}

bool wasSeen(int32_t position, uint32_t textHash) { return seen.stops.count(key(position, textHash)) != 0; }

std::vector<uint8_t> encodeSeenText(const std::unordered_set<uint64_t>& stops) {
  std::vector<uint64_t> sorted(stops.begin(), stops.end());
  // The set has no order of its own; decodeSeenText refuses a file that is not ascending. Over the
  // limit, the highest keys are dropped.
  std::sort(sorted.begin(), sorted.end());
  if (sorted.size() > seenStopLimit) sorted.resize(seenStopLimit);
  std::vector<uint8_t> out(magic, magic + sizeof magic);
  out.reserve(headerSize + sorted.size() * stopSize + checksumSize);
  put32(out, static_cast<uint32_t>(sorted.size()));
  for (uint64_t k : sorted) {
    put32(out, static_cast<uint32_t>(k >> 32));
    put32(out, static_cast<uint32_t>(k));
  }
  // The hash is taken before put32 appends it, so it covers everything but itself.
  put32(out, fnv(out.data(), out.size()));
  return out;
}

bool decodeSeenText(const uint8_t* data, size_t size, std::unordered_set<uint64_t>& stops) {
  stops.clear();
  // The size is tested first, so that the magic and the count can be read from the buffer.
  if (size < headerSize + checksumSize || std::memcmp(data, magic, sizeof magic) != 0) return false;
  const uint32_t count = get32(data + sizeof magic);
  // The count must account for the exact size: two stops need 12 + 16 + 4 = 32 bytes.
  if (count > seenStopLimit || size != headerSize + size_t{count} * stopSize + checksumSize) return false;
  if (get32(data + size - checksumSize) != fnv(data, size - checksumSize)) return false;
  std::unordered_set<uint64_t> read;
  read.reserve(count);
  uint64_t previous = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = data + headerSize + size_t{i} * stopSize;
    const uint64_t k = uint64_t{get32(p)} << 32 | get32(p + 4);
    // Strictly ascending also rules out duplicates. The first key is exempt, since it may be 0,
    // the starting value of previous.
    if (i > 0 && k <= previous) return false;
    previous = k;
    read.insert(k);
  }
  // Handed over only after the last check, so a failure midway leaves stops empty.
  stops = std::move(read);
  return true;
}

void loadSeenText() {
  resetSeenText();
  std::vector<uint8_t> bytes;
  const std::string path = savedFileToRead(seenFileName);
  switch (readWholeFile(path, bytes, largestSeenFile)) {
    case ReadOutcome::read:
      // The result can be ignored: a file that fails to decode leaves the set empty.
      decodeSeenText(bytes.data(), bytes.size(), seen.stops);
      seen.kept = true;
      break;
    // kept stays false here until keepSeenText is called.
    case ReadOutcome::missing: break;
    case ReadOutcome::notRegular:
      // A folder (or a pipe) at the name is not the player's to replace: what
      // is read is not kept this run, and the user is told so.
      seen.blockedBy = path;
      break;
    case ReadOutcome::tooLarge:
    case ReadOutcome::failed:
      // A damaged file stays kept, so that it is replaced by a good one.
      seen.kept = true;
      break;
  }
}

void keepSeenText() {
  if (seen.blockedBy.empty()) seen.kept = true;
}

WriteResult saveSeenText() {
  if (!seen.changed || !seen.kept) return WriteResult{WriteOutcome::notAttempted, 0};
  // Another player of the same game may have written the file since it was
  // read: what it holds now is kept beside what this run saw.
  ++seen.writes;
  seen.lastWrite = mergeSavedFile(seenFileName, largestSeenFile, [](const std::vector<uint8_t>& now) {
    std::unordered_set<uint64_t> stops;
    // The file's own stops go in first, then this run's while there is room. Bytes that do not
    // decode give an empty set, so the new file holds this run's stops alone.
    decodeSeenText(now.data(), now.size(), stops);
    for (uint64_t stop : seen.stops) {
      if (stops.size() >= seenStopLimit) break;
      stops.insert(stop);
    }
    return encodeSeenText(stops);
  });
  // After a failed write the change stays noted, and the next call tries again.
  if (seen.lastWrite.written()) seen.changed = false;
  return seen.lastWrite;
}

}  // namespace harlo
