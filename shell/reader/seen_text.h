#pragma once
// The seen text: every message stop the player has been shown of a game, in
// any run, so that read-skip can skip what was read before and stop at what
// was not. Kept beside the game's saves (platform/core/save_location.h) in a
// small file of the player's own, "harlo-seen", which no game reads.
//
// A stop is its script position (the byte offset after its block) together
// with a hash of its rows as shown: a script changed since (a new version of
// the game, a patch) cannot make new text look read, even where new text
// stands at an old offset.
//
// The file (all numbers little-endian):
//   8 bytes  "HRLSEEN1"
//   4 bytes  the number of stops, n (at most seenStopLimit)
//   n x 8    each stop: position (4 bytes), text hash (4 bytes), in ascending
//            order of position and then hash, no stop twice
//   4 bytes  FNV-1a (32 bits) of everything before it
// A file that is short, long, damaged in any byte, out of order or over the
// limit is ignored as a whole (nothing was seen) and replaced at the next
// write; it never stops the game. Written by replacing the file whole, when
// the window closes and after each save of a slot, with the stops it holds by
// then kept beside this run's (another player of the same game may have
// written it meanwhile). A folder or a pipe at the name is left alone: the
// run keeps nothing, and the user is told once.
//
// The window keeps the file from its first run, so that text read before
// read-skip is first turned on counts as read. The headless runner keeps what
// is seen in memory and writes the file only in a run in which read-skip was
// turned on (or once it exists), so that replays leave the folder alone.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/files.h"

namespace harlo {

constexpr const char* seenFileName = "harlo-seen";
constexpr uint32_t seenStopLimit = 1u << 20;  // 8 MiB of stops

struct SeenText {
  std::unordered_set<uint64_t> stops;
  bool changed = false;  // stops were added since the file was read or written
  bool kept = false;     // the file is written: it exists, or read-skip was used
  std::string blockedBy;  // the path, when something not a file stands at the name
  uint32_t writes = 0;    // writes tried, and how the last one went
  WriteResult lastWrite;
};

SeenText& seenText();
void resetSeenText();

// Marks a stop seen; true when it had been seen before. Past the limit nothing
// more is added.
bool markSeen(int32_t position, uint32_t textHash);
bool wasSeen(int32_t position, uint32_t textHash);

// The file's bytes for a set of stops, and back; decode is false (and `stops`
// empty) for anything that is not such a file.
std::vector<uint8_t> encodeSeenText(const std::unordered_set<uint64_t>& stops);
bool decodeSeenText(const uint8_t* data, size_t size, std::unordered_set<uint64_t>& stops);

// Reads the file of the game being played (a missing or damaged one gives no
// stops); writes it when something was added and the file is kept.
void loadSeenText();
WriteResult saveSeenText();
// Read-skip was turned on: the file is kept from now on.
void keepSeenText();

}  // namespace harlo
