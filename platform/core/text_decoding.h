#pragma once
// Shift-JIS (CP932) text as UTF-8, for what the player writes for people to read
// (the headless runner's state files, the Qt window's title and messages).
#include <cstddef>
#include <string>

namespace harlo {

// Decodes `length` bytes of CP932. Every byte that does not begin a character
// that decodes becomes U+FFFD and the decoding goes on with the next byte; so
// does a lead byte cut off at the end.
std::string shiftJisToUtf8(const char* text, size_t length);
// The same up to the first NUL, looking at most at `capacity` bytes (a fixed
// buffer that may have lost its NUL).
std::string shiftJisBufferToUtf8(const char* buffer, size_t capacity);
// Where the first byte of `text` that begins no character that decodes stands
// (a byte CP932 does not use, a lead byte without its trail), or `length` when
// the whole text decodes.
size_t firstUndecodableByte(const char* text, size_t length);

}  // namespace harlo
