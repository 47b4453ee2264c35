#include "platform/core/text_decoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace harlo {
namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

class Converter {
 public:
  Converter() : handle_(iconv_open("UTF-8", "CP932")) {}
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t handle() const { return handle_; }

 private:
  iconv_t handle_;
};

// Converts from `from` on until the first byte that begins no character that
// decodes (EILSEQ, or EINVAL for a lead byte cut off at the end: iconv stays on
// that byte) or the end, appending the UTF-8 to `out` when it is not null.
// Returns where it stopped. Without a converter every byte from 0x80 up counts
// as one that does not decode.
size_t decodeUntilBad(Converter& converter, const char* text, size_t from, size_t length, std::string* out) {
  if (!converter.valid()) {
    for (size_t i = from; i < length; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) return i;
      if (out) out->push_back(static_cast<char>(c));
    }
    return length;
  }
  char* in = const_cast<char*>(text + from);
  size_t inLeft = length - from;
  char buffer[4096];
  while (inLeft > 0) {
    char* o = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter.handle(), &in, &inLeft, &o, &outLeft);
    if (out) out->append(buffer, static_cast<size_t>(o - buffer));
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
    return static_cast<size_t>(in - text);
  }
  return length;
}

}  // namespace

std::string shiftJisToUtf8(const char* text, size_t length) {
  std::string out;
  if (!text || length == 0) return out;
  Converter converter;
  // A byte that does not decode becomes U+FFFD, and decoding goes on after it.
  for (size_t at = decodeUntilBad(converter, text, 0, length, &out); at < length;
       at = decodeUntilBad(converter, text, at + 1, length, &out))
    out += replacement;
  return out;
}

size_t firstUndecodableByte(const char* text, size_t length) {
  if (!text || length == 0) return 0;
  Converter converter;
  return decodeUntilBad(converter, text, 0, length, nullptr);
}

std::string shiftJisBufferToUtf8(const char* buffer, size_t capacity) {
  if (!buffer) return {};
  return shiftJisToUtf8(buffer, strnlen(buffer, capacity));
}

}  // namespace harlo
