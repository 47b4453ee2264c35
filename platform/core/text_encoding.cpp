#include "platform/core/text_encoding.h"

#include <iconv.h>

#include <cstdio>

namespace harlo {
namespace {

const iconv_t noConverter = reinterpret_cast<iconv_t>(-1);

// One UTF-8 sequence at `at`: its code point and length, or length 0 when the
// bytes there are not UTF-8 (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate, a value past U+10FFFF).
struct Utf8Character {
  uint32_t codePoint;
  size_t length;
};

Utf8Character readUtf8(const unsigned char* at, size_t left) {
  const unsigned char first = at[0];
  if (first < 0x80) return {first, 1};
  size_t length = 0;
  uint32_t c = 0;
  uint32_t least = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, c = first & 0x1F, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, c = first & 0x0F, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, c = first & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (left < length) return {0, 0};
  for (size_t i = 1; i < length; ++i) {
    if ((at[i] & 0xC0) != 0x80) return {0, 0};
    c = c << 6 | (at[i] & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

// The CP932 bytes of one code point, asked of iconv once per distinct
// character: a script repeats few.
class Cp932Encoder {
 public:
  Cp932Encoder() : converter_(iconv_open("CP932", "UTF-32LE")) {}
  ~Cp932Encoder() {
    if (converter_ != noConverter) iconv_close(converter_);
  }
  Cp932Encoder(const Cp932Encoder&) = delete;
  Cp932Encoder& operator=(const Cp932Encoder&) = delete;

  // 1 or 2 bytes into `out`; 0 when CP932 has no such character.
  int encode(uint32_t c, char out[2]) {
    if (c < 0x80) {
      out[0] = static_cast<char>(c);
      return 1;
    }
    // Known: bit 16 set, the length in bits 17 and 18, the bytes below.
    uint32_t known = c < 0x10000 ? known_[c] : 0;
    if (known == 0) {
      known = ask(c);
      if (c < 0x10000) known_[c] = known;
    }
    const int length = static_cast<int>(known >> 17 & 3);
    if (length == 2) out[0] = static_cast<char>(known >> 8), out[1] = static_cast<char>(known);
    if (length == 1) out[0] = static_cast<char>(known);
    return length;
  }

 private:
  uint32_t ask(uint32_t c) {
    if (converter_ == noConverter) return 0x10000;
    char in[4] = {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16), 0};
    char bytes[8];
    char* from = in;
    char* to = bytes;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof bytes;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    const size_t rc = iconv(converter_, &from, &inLeft, &to, &outLeft);
    const size_t made = sizeof bytes - outLeft;
    if (rc == static_cast<size_t>(-1) || inLeft != 0 || made == 0 || made > 2) return 0x10000;
    const auto byte = [&](size_t i) { return uint32_t{static_cast<unsigned char>(bytes[i])}; };
    return 0x10000 | static_cast<uint32_t>(made) << 17 | (made == 2 ? byte(0) << 8 | byte(1) : byte(0));
  }

  iconv_t converter_;
  std::vector<uint32_t> known_ = std::vector<uint32_t>(0x10000, 0);
};

}  // namespace

bool utf8ToShiftJis(std::string_view utf8, std::string& shiftJis, std::vector<EncodingProblem>& problems,
                    size_t mostProblems) {
  shiftJis.clear();
  problems.clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t size = utf8.size();
  size_t i = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  shiftJis.reserve(size);
  Cp932Encoder encoder;
  int32_t line = 1;
  int32_t column = 1;
  bool whole = true;
  while (i < size) {
    Utf8Character c = readUtf8(bytes + i, size - i);
    char out[2];
    const int length = c.length ? encoder.encode(c.codePoint, out) : 0;
    if (length > 0) {
      shiftJis.append(out, static_cast<size_t>(length));
    } else {
      whole = false;
      if (problems.size() < mostProblems)
        problems.push_back({line, column, c.codePoint, static_cast<int32_t>(std::min<size_t>(i, INT32_MAX))});
      // Bytes that are not UTF-8: the one here and the continuation bytes
      // after it (at most three) are one problem, and the next character is
      // found again after them.
      if (c.length == 0) {
        c.length = 1;
        while (c.length < 4 && i + c.length < size && (bytes[i + c.length] & 0xC0) == 0x80) ++c.length;
      }
    }
    if (c.codePoint == '\n' && c.length == 1) {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    i += c.length;
  }
  return whole;
}

std::string describeProblemCharacter(const EncodingProblem& problem) {
  if (problem.codePoint == 0) return "bytes that are not UTF-8";
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(problem.codePoint));
  return text;
}

}  // namespace harlo
