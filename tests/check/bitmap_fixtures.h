#pragma once
// Small BMP members for the check's tests, and BMP headers with one field
// changed, each of which the check names a fault of.
#include <cstddef>
#include <cstdint>

#include "tests/support/game_fixture.h"

namespace harlo::test {

inline Bytes smallBmp() { return makeBmp(4, 2, Rgb{10, 20, 30}); }

inline void put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// smallBmp with the 32-bit field at `at` set to `value`.
inline Bytes bmpWith(size_t at, uint32_t value) {
  Bytes bmp = smallBmp();
  put32(bmp, at, value);
  return bmp;
}

}  // namespace harlo::test
