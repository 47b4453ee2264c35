#pragma once
// Decimal numbers as the script writes them.
//
// Both readers saturate: a number with more digits than a signed 32-bit value
// holds counts as the nearest end of that range (2147483647 or -2147483648), so
// no text, however long, overflows.
#include <cstdint>

namespace harlo {

// The number at the start of a command argument: leading white space, an
// optional + or -, then decimal digits up to the first byte that is not one;
// without digits the number is 0 and anything after the digits is ignored.
int32_t readLeadingNumber(const char* text);
// Whether readLeadingNumber finds digits in `text` (so its 0 is a written 0,
// not the 0 of a text without a number).
bool hasLeadingNumber(const char* text);
// How many bytes of `text` readLeadingNumber reads: the white space, the sign
// and the digits; 0 when it finds no digits. What follows is ignored.
int leadingNumberLength(const char* text);

// True when the whole text is one decimal number (an optional sign when
// allowSign, then one or more digits, nothing else), with the value in `value`;
// false with `value` untouched otherwise.
bool parseWholeNumber(const char* text, bool allowSign, int32_t& value);

}  // namespace harlo
