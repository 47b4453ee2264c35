#pragma once
// The slots as the reading layer saves, loads and shows them: the game's five
// ("sal1" to "sal5") and the player's quick slot ("harlo-quick",
// shell/save_reports.h), each saved with a thumbnail of the screen beside it
// (shell/reader/slot_thumbnails.h), and read back as the save screen shows
// them: whether the slot holds a save, when it was written, the first row of
// the text box then, and its picture.
//
// A save writes the slot first and its picture only once the slot is whole;
// a picture that could not be written costs only the picture (the slot then
// shows its text), so it is not told.
#include <cstdint>
#include <string>

#include "shell/reader/slot_thumbnails.h"

namespace harlo {

// Slots 1 to 5 and quickSlot (6).
constexpr int playerSlotCount = 6;

// The file of slot n, and of its picture; "" for no such slot.
std::string playerSlotFileName(int n);
std::string thumbnailFileName(int n);

// Saves slot n as the save command does (told through the host), then its
// picture from the screen; true when the slot was written.
bool saveSlotWithThumbnail(int n);
// Loads slot n; true when it held a save and it was applied.
bool loadPlayerSlot(int n);

struct SlotSummary {
  bool saved = false;       // the file holds a valid record
  int64_t savedAt = 0;      // seconds since the epoch
  std::string firstRow;     // UTF-8
  bool hasThumbnail = false;
  Thumbnail thumbnail;
};

// What slot n holds now, read from the save folder.
SlotSummary readSlotSummary(int n);

}  // namespace harlo
