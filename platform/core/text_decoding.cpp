#include "platform/core/text_decoding.h"

#if !HARLO_CP932_TABLE
#include <iconv.h>
#endif

#include <cstring>
#include <vector>

namespace harlo {
namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD
#if !HARLO_CP932_TABLE
const iconv_t noConverter = reinterpret_cast<iconv_t>(-1);
#endif

// CP932's lead bytes: a character of two bytes starts with one of them.
bool leadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

#if HARLO_CP932_TABLE
// The browser build has no iconv of CP932: it decodes with glibc's table, which
// the native build writes out (platform/web/cp932_table.h, linked beside this).
int32_t cp932TableDecode(const uint8_t* bytes, size_t length);
Cp932Decoder::Cp932Decoder() : converter_(nullptr) {}
Cp932Decoder::~Cp932Decoder() = default;
int32_t Cp932Decoder::decode(const uint8_t* bytes, size_t length) {
  static_cast<void>(converter_);  // no converter to hold
  return cp932TableDecode(bytes, length);
}
#else
Cp932Decoder::Cp932Decoder() : converter_(iconv_open("UTF-32LE", "CP932")) {}

Cp932Decoder::~Cp932Decoder() {
  if (converter_ != noConverter) iconv_close(static_cast<iconv_t>(converter_));
}

int32_t Cp932Decoder::decode(const uint8_t* bytes, size_t length) {
  if (length == 0 || length > 2) return -1;
  if (converter_ == noConverter) return length == 1 && bytes[0] < 0x80 ? bytes[0] : -1;
  const auto converter = static_cast<iconv_t>(converter_);
  char in[2] = {static_cast<char>(bytes[0]), static_cast<char>(length == 2 ? bytes[1] : 0)};
  unsigned char out[8];
  char* from = in;
  char* to = reinterpret_cast<char*>(out);
  size_t inLeft = length;
  size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // A bad sequence fails with EILSEQ, a lone lead byte with EINVAL; either way
  // not all input is used or not one code point comes out.
  const size_t rc = iconv(converter, &from, &inLeft, &to, &outLeft);
  if (rc == static_cast<size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4) return -1;
  return static_cast<int32_t>(out[0] | out[1] << 8 | out[2] << 16 | uint32_t{out[3]} << 24);
}
#endif

std::string shiftJisToUtf8(const char* text, size_t length) {
  std::string out;
  if (!text || length == 0) return out;
  Cp932Decoder decoder;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  size_t i = 0;
  while (i < length) {
    // A lead byte takes the next byte when the two decode together; otherwise
    // the byte stands alone, and a byte that does not decode alone is replaced,
    // its follower read afresh: the same as one iconv pass skipping bad bytes.
    if (leadByte(bytes[i]) && i + 1 < length) {
      if (const int32_t c = decoder.decode(bytes + i, 2); c >= 0) {
        appendUtf8(out, static_cast<uint32_t>(c));
        i += 2;
        continue;
      }
    }
    if (const int32_t c = decoder.decode(bytes + i, 1); c >= 0) {
      appendUtf8(out, static_cast<uint32_t>(c));
    } else {
      out += replacement;
    }
    ++i;
  }
  return out;
}

size_t firstUndecodableByte(const char* text, size_t length) {
  if (!text) return 0;
  Cp932Decoder decoder;
  // Each distinct character is asked of iconv once (a script repeats few):
  // 0 not asked yet, 1 decodes, -1 does not; single bytes first, then pairs.
  std::vector<int8_t> known(256 + 65536, 0);
  const auto decodes = [&](const uint8_t* at, size_t n) {
    const size_t key = n == 1 ? at[0] : 256 + (size_t{at[0]} << 8 | at[1]);
    if (known[key] == 0) known[key] = decoder.decode(at, n) >= 0 ? 1 : -1;
    return known[key] == 1;
  };
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  // The same walk as shiftJisToUtf8's: a lead byte with the byte after it when
  // the two decode together, else the byte alone.
  for (size_t i = 0; i < length;) {
    if (leadByte(bytes[i]) && i + 1 < length && decodes(bytes + i, 2)) {
      i += 2;
    } else if (decodes(bytes + i, 1)) {
      ++i;
    } else {
      return i;
    }
  }
  return length;
}

std::string shiftJisBufferToUtf8(const char* buffer, size_t capacity) {
  if (!buffer) return {};
  return shiftJisToUtf8(buffer, strnlen(buffer, capacity));
}

#if HARLO_CP932_TABLE
// The browser build has the table to decode and no encoder: the page types no
// names on a command line, and a caller takes the bytes as they are.
bool utf8ToShiftJis(const std::string&, std::string&) { return false; }
#else
bool utf8ToShiftJis(const std::string& utf8, std::string& shiftJis) {
  const iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == noConverter) return false;
  std::string out(utf8.size() * 2 + 1, '\0');  // no character grows in CP932
  char* from = const_cast<char*>(utf8.data());
  char* to = out.data();
  size_t inLeft = utf8.size();
  size_t outLeft = out.size();
  const size_t rc = iconv(converter, &from, &inLeft, &to, &outLeft);
  iconv_close(converter);
  if (rc == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  shiftJis = out;
  return true;
}
#endif

}  // namespace harlo
