#include "platform/text/shift_jis.h"

namespace harlo {
namespace {
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
}

ShiftJisDecoder::ShiftJisDecoder() : converter_(iconv_open("UTF-32LE", "CP932")) {}

ShiftJisDecoder::~ShiftJisDecoder() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

int32_t ShiftJisDecoder::decode(const ShiftJisChar& c) {
  if (c.length == 0) return -1;
  if (converter_ == kNoConverter) return c.code < 0x80 ? static_cast<int32_t>(c.code) : -1;
  char in[2] = {static_cast<char>(c.length == 2 ? c.code >> 8 : c.code), static_cast<char>(c.code & 0xFF)};
  unsigned char out[8];
  char* from = in;
  char* to = reinterpret_cast<char*>(out);
  size_t inLeft = static_cast<size_t>(c.length);
  size_t outLeft = sizeof out;
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  // A bad sequence fails with EILSEQ, a lone lead byte with EINVAL; either way
  // not all input is used or more than one code point comes out.
  const size_t rc = iconv(converter_, &from, &inLeft, &to, &outLeft);
  if (rc == static_cast<size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4) return -1;
  return static_cast<int32_t>(out[0] | out[1] << 8 | out[2] << 16 | uint32_t{out[3]} << 24);
}

}  // namespace harlo
