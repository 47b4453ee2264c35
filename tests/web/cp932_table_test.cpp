// The browser's CP932 table decodes every one- and two-byte code exactly as
// the native player's iconv does: the pictures of text depend on it.
#include <gtest/gtest.h>

#include "platform/core/text_decoding.h"
#include "platform/web/cp932_table.h"

namespace harlo {
namespace {

TEST(Cp932Table, DecodesEveryCodeAsIconv) {
  Cp932Decoder iconv;
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    ASSERT_EQ(cp932TableDecode(&byte, 1), iconv.decode(&byte, 1)) << "byte " << b;
  }
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const uint8_t pair[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
      ASSERT_EQ(cp932TableDecode(pair, 2), iconv.decode(pair, 2)) << std::hex << lead << " " << trail;
    }
  }
}

TEST(Cp932Table, KeepsTheCharactersPlainShiftJisMapsOtherwise) {
  struct Case {
    uint8_t bytes[2];
    size_t length;
    int32_t code;
  };
  const Case cases[] = {
      {{0x5C, 0}, 1, 0x5C},         // a backslash, not a yen sign
      {{0x81, 0x60}, 2, 0xFF5E},    // the wave dash as CP932 has it
      {{0x87, 0x40}, 2, 0x2460},    // NEC row 13: ①
      {{0xFA, 0x40}, 2, 0x2170},    // IBM extension: ⅰ
      {{0x81, 0x7F}, 2, -1},        // no trail byte 0x7F
      {{0x81, 0}, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(cp932TableDecode(c.bytes, c.length), c.code) << std::hex << int{c.bytes[0]};
}

}  // namespace
}  // namespace harlo
