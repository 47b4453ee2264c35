#pragma once
// The five save slots "sal1" to "sal5".
//
// A slot file is one 6552-byte record: the script position, flags 0 to 127 and
// the scene state the presenter needs to rebuild the screen (flags 128 to 255
// live in "sag" instead). Saving replaces the file whole (a new file beside it,
// flushed, renamed over it), so a crash or a full disk leaves the old save
// intact and a symbolic link at the name is replaced, not written through.
//
// Loading a file that is missing or not a valid record changes nothing. Not
// valid: shorter than 6552 bytes (a longer file is read for its first 6552), a
// negative script position, a message or choice count below 0 or above 30, a
// name field without its NUL, or a message row, choice text or choice target in
// use without its NUL.
//
// A winkl or winkr name of 100 bytes ("w" and a 99-byte character name) does not
// fit its 100-byte field with a NUL: it is stored cut to its first 99 bytes.
// The text-box numbers are three characters each: "%.3d" for 0 to 999, and
// "-12" or " -5" for the -99 to -1 that a foreign save can bring.
//
// Where the files are read and written is the save location's business
// (platform/core/save_location.h).
//
// Calls: the script source (position), the flags, the scene state, and
// platform/core/save_location.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/files.h"

namespace harlo {

constexpr int slotFileSize = 6552;
constexpr int slotFiles = 5;

// Slot numbers outside 1 to 5 do nothing (notAttempted). A failed save leaves
// the slot's old file as it was.
WriteResult saveSlot(int n);
void loadSlot(int n);
// When slot n's file was last written (seconds since the epoch); false for an
// empty slot, or one whose name holds no regular file.
bool slotSavedAt(int n, int64_t& seconds);
// The name of slot n's file ("sal1" to "sal5"), or "" outside 1 to 5.
std::string slotFileName(int n);

// The same record under another name in the save folder: the player's own
// slots beside the game's five (a quick save), which no game reads or writes.
WriteResult saveSlotFile(const char* name);
// True when the file held a valid record and it was applied.
bool loadSlotFile(const char* name);
bool slotFileSavedAt(const char* name, int64_t& seconds);
// The file's record, when it holds a valid one (the first slotFileSize bytes).
bool readSlotFile(const char* name, std::vector<uint8_t>& record);

// Whether anything stands at slot n's name in the save folder itself (not only
// in the game folder a slot is also read from).
bool slotInSaveFolder(int n);

// The record that saveSlot writes, from the current state.
void makeSlotRecord(uint8_t* record);
// Applies a record as loadSlot does: true when it was valid and applied, false
// when it was refused and nothing changed.
bool applySlotRecord(const uint8_t* record, size_t size);
// Whether applySlotRecord would take the record.
bool slotRecordValid(const uint8_t* record, size_t size);
// The first row the text box showed when the record was made: the first
// choice of a choice list, else the first message row (Shift-JIS, without its
// NUL; empty when there was none).
std::string slotRecordFirstRow(const uint8_t* record);

}  // namespace harlo
