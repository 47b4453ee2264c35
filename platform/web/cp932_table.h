#pragma once
// CP932 by table, for the browser build: its C library's iconv knows only
// plain Shift-JIS (no NEC or IBM rows, other code points for a few
// characters), so the table of glibc's "CP932" is written out by the native
// build (harlo-cp932-table, cp932_table_main.cpp) and compiled in. Decoding
// then gives exactly the code points the native player draws.
//
// The table covers every one-byte code and every lead byte (0x81 to 0x9F,
// 0xE0 to 0xFC) with every trail byte 0x40 to 0xFC; a code point of 0 in it
// means "does not decode" (CP932 maps no two-byte code to U+0000).
#include <cstddef>
#include <cstdint>

namespace harlo {

constexpr int cp932LeadCount = 60;
constexpr int cp932TrailFirst = 0x40;
constexpr int cp932TrailCount = 0xFC - 0x40 + 1;

// The row of a lead byte in the two-byte table, or -1 when it is none.
inline int cp932LeadRow(uint8_t lead) {
  if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
  if (lead >= 0xE0 && lead <= 0xFC) return lead - 0xE0 + (0x9F - 0x81 + 1);
  return -1;
}

// The code point of `length` bytes (1 or 2), or -1, as Cp932Decoder::decode.
int32_t cp932TableDecode(const uint8_t* bytes, size_t length);

}  // namespace harlo
