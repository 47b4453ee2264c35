#pragma once
// The pictures beside the saves: for each slot the player saved, a small copy
// of the scene as it was on the screen then, for the save screen to show. No
// game reads them, and the slots' own files are never touched: the picture
// lives in a file of its own in the save folder, under a name no game uses
// ("harlo-thumb1" to "harlo-thumb5" for slots 1 to 5, "harlo-thumb-quick" for
// the quick slot, shell/reader/player_slots.h).
//
// The file (numbers little-endian):
//   8 bytes    "HRLTHMB1"
//   8 bytes    FNV-1a (64 bits) of the slot's 6552-byte record it belongs to
//   2 + 2      width and height: thumbnailWidth and thumbnailHeight
//   w x h x 3  the pixels, red, green, blue, rows from the top
//   4 bytes    FNV-1a (32 bits) of everything before it
// Anything else (short, long, damaged in any byte, another size) is no picture.
// A picture whose record hash is not that of the slot's file as it is now (the
// slot was saved by another program, copied in from elsewhere, or its picture
// could not be written) is not the slot's: the slot then shows its text only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/files.h"

namespace harlo {

struct Surface;

// A quarter of the picture each way: each pixel the mean of a 4 x 4 block.
constexpr int thumbnailWidth = 160;
constexpr int thumbnailHeight = 120;
constexpr size_t thumbnailFileSize = 8 + 8 + 4 + size_t{thumbnailWidth} * thumbnailHeight * 3 + 4;

struct Thumbnail {
  uint64_t recordHash = 0;
  std::vector<uint8_t> rgb;  // thumbnailWidth x thumbnailHeight x 3, rows from the top
};

// FNV-1a (64 bits) of a slot record.
uint64_t slotRecordHash(const uint8_t* record, size_t size);
// The thumbnail of a 640 x 480 picture.
Thumbnail makeThumbnail(const Surface* picture, uint64_t recordHash);

std::vector<uint8_t> encodeThumbnail(const Thumbnail& thumbnail);
// False (and `thumbnail` empty) for anything that is not such a file.
bool decodeThumbnail(const uint8_t* data, size_t size, Thumbnail& thumbnail);

// Writes, or reads, the file `name` in the save folder; a read gives false
// for a missing or damaged file and for one that belongs to another record.
WriteResult writeThumbnail(const char* name, const Thumbnail& thumbnail);
bool readThumbnail(const char* name, uint64_t recordHash, Thumbnail& thumbnail);

}  // namespace harlo
