#pragma once
// Cutting Shift-JIS (CP932) text into the characters the renderer draws, and
// decoding them (with the one iconv wrapper, platform/core/text_decoding.h).
//
// The lead bytes here are CP932's, 0x81 to 0x9F and 0xE0 to 0xFC, as the font
// draws them. The script stepper (script/stepper.h) keeps the script's own,
// narrower rule (0xE0 to 0xEF) for where it cuts a message row; the two differ
// on purpose.
#include <cstdint>

#include "platform/core/text_decoding.h"

namespace harlo {

// One character of the text as drawn: a two-byte character (full-width) or a
// one-byte one (half-width). `code` is the byte, or lead x 256 + trail.
struct ShiftJisChar {
  uint32_t code;
  int length;  // bytes taken: 1 or 2; 0 at the terminating NUL
  bool fullWidth() const { return code > 0xFF; }
  bool blank() const { return code == 0x20; }
  bool lineEnd() const { return code == 0x0A || code == 0x0D; }
};

// The character at `text`. A lead byte takes the next byte as its trail only when
// that byte can be one; a lead byte without a trail is a character of its own
// (which will not decode), so the byte after it is read afresh.
inline ShiftJisChar nextShiftJisChar(const uint8_t* text) {
  const uint8_t lead = text[0];
  if (lead == 0) return {0, 0};
  const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
  const uint8_t trail = isLead ? text[1] : 0;
  if (isLead && trail >= 0x40 && trail <= 0xFC && trail != 0x7F) return {uint32_t{lead} << 8 | trail, 2};
  return {lead, 1};
}

// The Unicode code point of the character, or -1 when it does not decode.
inline int32_t decodeShiftJisChar(Cp932Decoder& decoder, const ShiftJisChar& c) {
  if (c.length == 0) return -1;
  const uint8_t bytes[2] = {static_cast<uint8_t>(c.length == 2 ? c.code >> 8 : c.code),
                            static_cast<uint8_t>(c.code & 0xFF)};
  return decoder.decode(bytes, static_cast<size_t>(c.length));
}

}  // namespace harlo
