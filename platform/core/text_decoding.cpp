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

}  // namespace

std::string shiftJisToUtf8(const char* text, size_t length) {
  std::string out;
  if (!text || length == 0) return out;
  Converter converter;
  if (!converter.valid()) {
    // No converter at all: keep ASCII, mark everything else.
    for (size_t i = 0; i < length; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) out.push_back(static_cast<char>(c));
      else out += replacement;
    }
    return out;
  }
  char* in = const_cast<char*>(text);
  size_t inLeft = length;
  char buffer[256];
  while (inLeft > 0) {
    char* o = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter.handle(), &in, &inLeft, &o, &outLeft);
    out.append(buffer, static_cast<size_t>(o - buffer));
    if (result != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ (a byte that begins no character) or EINVAL (cut off at the end):
    // iconv stays on the bad byte.
    out += replacement;
    ++in;
    --inLeft;
    iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::string shiftJisBufferToUtf8(const char* buffer, size_t capacity) {
  if (!buffer) return {};
  return shiftJisToUtf8(buffer, strnlen(buffer, capacity));
}

}  // namespace harlo
