#pragma once
// Shift-JIS (CP932) decoding: the one place the player converts text with iconv.
// The text renderer (platform/text) decodes the characters it draws with
// Cp932Decoder; what the player writes for people to read (the headless
// runner's state files, the Qt window's title and messages) goes to UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

namespace harlo {

// One iconv conversion from CP932 to code points. glibc's "CP932", not
// "SHIFT_JIS", which rejects the NEC and IBM extensions. Without a converter
// (iconv cannot open it) only ASCII decodes.
class Cp932Decoder {
 public:
  Cp932Decoder();
  ~Cp932Decoder();
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;
  // The code point of the character held in `length` bytes (1 or 2), or -1 when
  // they are not exactly one character that decodes.
  int32_t decode(const uint8_t* bytes, size_t length);

 private:
  void* converter_;  // an iconv_t; iconv.h stays in the source file
};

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
// Encodes UTF-8 text as CP932, for a name typed by a person (a label on the
// command line); false, with `shiftJis` untouched, when the text is not UTF-8
// or holds a character CP932 cannot (and always in the browser build, which
// only decodes).
bool utf8ToShiftJis(const std::string& utf8, std::string& shiftJis);

}  // namespace harlo
