#include "platform/qt/shift_jis_text.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace harlo {
namespace {

// One converter for the program's life: opening one costs more than a title.
iconv_t converter() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

}  // namespace

QString fromShiftJis(std::string_view bytes) {
  iconv_t cd = converter();
  if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));

  std::string utf8;
  char buffer[256];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    utf8.append(buffer, static_cast<size_t>(out - buffer));
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    utf8 += "\xEF\xBF\xBD";  // U+FFFD
    if (errno == EINVAL) break;  // a lead byte cut off at the end
    ++in;                        // EILSEQ: skip the bad byte and go on
    --inLeft;
  }
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace harlo
