#pragma once
// The five save slots "sal1" to "sal5".
//
// A slot file is one 6552-byte record: the script position, flags 0 to 127 and
// the scene state the presenter needs to rebuild the screen. Saving replaces the
// file whole; loading a file that is missing or not a valid record changes nothing.
namespace harlo {

constexpr int slotFileSize = 6552;

void saveSlot(int n);
void loadSlot(int n);

}  // namespace harlo
