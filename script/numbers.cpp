#include "script/numbers.h"

namespace harlo {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Where the digits of a leading number begin: after white space and one sign.
const char* leadingDigits(const char* text, bool& negative) {
  while (isWhiteSpace(*text)) ++text;
  negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  return text;
}

// Reads the digits at `text`, saturating at the int32 ends; `end` is left on the
// first byte that is not a digit.
int32_t readDigits(const char* text, bool negative, const char*& end) {
  // The magnitude is kept in 64 bits and stops growing past the int32 range.
  constexpr int64_t limit = int64_t{INT32_MAX} + 1;
  int64_t magnitude = 0;
  while (isDigit(*text)) {
    if (magnitude < limit) magnitude = magnitude * 10 + (*text - '0');
    ++text;
  }
  end = text;
  if (magnitude > limit) magnitude = limit;
  if (negative) return static_cast<int32_t>(-magnitude);
  return static_cast<int32_t>(magnitude > INT32_MAX ? INT32_MAX : magnitude);
}

}  // namespace

int32_t readLeadingNumber(const char* text) {
  bool negative;
  text = leadingDigits(text, negative);
  const char* end;
  return readDigits(text, negative, end);
}

bool hasLeadingNumber(const char* text) {
  bool negative;
  return isDigit(*leadingDigits(text, negative));
}

int leadingNumberLength(const char* text) {
  bool negative;
  const char* digits = leadingDigits(text, negative);
  if (!isDigit(*digits)) return 0;
  while (isDigit(*digits)) ++digits;
  return static_cast<int>(digits - text);
}

bool parseWholeNumber(const char* text, bool allowSign, int32_t& value) {
  bool negative = false;
  if (allowSign && (*text == '+' || *text == '-')) negative = *text++ == '-';
  if (!isDigit(*text)) return false;
  const char* end;
  const int32_t number = readDigits(text, negative, end);
  if (*end != '\0') return false;
  value = number;
  return true;
}

}  // namespace harlo
