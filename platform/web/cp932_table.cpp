#include "platform/web/cp932_table.h"

namespace harlo {
namespace {

// Written by harlo-cp932-table: oneByte[256] (-1 for no character) and
// twoBytes[cp932LeadCount][cp932TrailCount] (0 for no character).
#include "cp932_table.inc"

}  // namespace

int32_t cp932TableDecode(const uint8_t* bytes, size_t length) {
  if (length == 1) return oneByte[bytes[0]];
  if (length != 2) return -1;
  const int row = cp932LeadRow(bytes[0]);
  const int trail = bytes[1] - cp932TrailFirst;
  if (row < 0 || trail < 0 || trail >= cp932TrailCount) return -1;
  const uint16_t code = twoBytes[row][trail];
  return code == 0 ? -1 : code;
}

}  // namespace harlo
