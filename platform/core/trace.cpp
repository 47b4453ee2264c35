#include "platform/core/trace.h"

#include <cstdarg>
#include <string>

#include "platform/core/text_decoding.h"

namespace harlo {

TraceSink traceSink{false, nullptr};

void startTrace(std::FILE* out) {
  traceSink.out = out ? out : stderr;
  traceSink.on = true;
}

void stopTrace() {
  traceSink.on = false;
  traceSink.out = nullptr;
}

void trace(const char* format, ...) {
  if (!traceSink.on) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  const size_t kept = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length) : sizeof line - 1;
  // One write per line, so that lines from the trace and the program's other
  // messages on the same stream never interleave within a line.
  const std::string text = shiftJisToUtf8(line, kept) + "\n";
  std::fwrite(text.data(), 1, text.size(), traceSink.out);
  std::fflush(traceSink.out);
}

}  // namespace harlo
