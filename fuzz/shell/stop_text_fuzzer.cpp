// Reads arbitrary bytes as the Shift-JIS rows of a stop (split at line feeds;
// the first byte says message or choices) and makes its texts for readers.
// Each is valid UTF-8; the line holds no line break, and at a choice exactly
// one tab between choices; what is said holds no bracket, no control
// character and no run of spaces.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/common/fuzz_check.h"
#include "platform/core/text_decoding.h"
#include "shell/reader/reader_text.h"

namespace {

bool validUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  if (size == 0) return 0;
  const StopKind kind = data[0] & 1 ? StopKind::choices : StopKind::message;
  std::vector<std::string> rows;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  for (size_t start = 0; start <= bytes.size();) {
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    rows.push_back(shiftJisToUtf8(bytes.data() + start, end - start));
    start = end + 1;
  }
  const std::string clipboard = clipboardText(rows);
  const std::string line = lineText(kind, rows);
  const std::string spoken = spokenText(kind, rows);
  check(validUtf8(clipboard) && validUtf8(line) && validUtf8(spoken));
  check(line.find_first_of("\n\r") == std::string::npos);
  if (kind == StopKind::choices) {
    size_t tabs = 0;
    for (char c : line) tabs += c == '\t';
    check(tabs + 1 == rows.size());
  }
  for (std::string_view bracket : {"「", "」", "『", "』", "【", "】"}) check(spoken.find(bracket) == std::string::npos);
  for (char c : spoken) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  check(spoken.find("  ") == std::string::npos);
  if (kind == StopKind::message) check(spoken.empty() || (spoken.front() != ' ' && spoken.back() != ' '));
  for (const std::string& row : rows) check(validUtf8(spokenChoice(row)));
  return 0;
}
