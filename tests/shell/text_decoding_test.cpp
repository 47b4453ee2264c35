#include "platform/core/text_decoding.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(TextDecodingTest, DecodesCp932AndReplacesWhatDoesNotDecode) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"Harlo", "Harlo"},
      {"\x8c\x88\x92\xe8", "決定"},
      {"\x81\x40\x87\x40\x5c", "\u3000①\\"},  // CP932's own extensions and the backslash
      {"a\x82", "a\uFFFD"},                   // a lead byte cut off at the end
      {"\xff" "b", "\uFFFD" "b"},               // a byte that begins no character
      {"\x85\x40x", "\uFFFD@x"},              // an unassigned pair: one replacement, then the rest
  };
  for (const Case& c : cases) EXPECT_EQ(shiftJisToUtf8(c.bytes.data(), c.bytes.size()), c.utf8);
}

TEST(TextDecodingTest, BuffersEndAtTheirNulOrTheirSize) {
  const char buffer[4] = {'a', 'b', '\0', 'c'};
  EXPECT_EQ(shiftJisBufferToUtf8(buffer, sizeof buffer), "ab");
  const char full[3] = {'x', 'y', 'z'};
  EXPECT_EQ(shiftJisBufferToUtf8(full, sizeof full), "xyz");
  EXPECT_EQ(shiftJisBufferToUtf8(nullptr, 10), "");
}

}  // namespace
}  // namespace harlo
