/*
 * Turns byte offsets of the open script into the places a finding names. scriptColumnAt builds on
 * lineStartAt, and offsets outside the script are first brought to its nearest end.
 */
#include "check/script_places.h"

#include <algorithm>
#include <span>
#include <string>

#include "platform/core/text_decoding.h"
#include "script/script_source.h"

namespace harlo {
namespace {

size_t clamped(int32_t offset, size_t size) { return std::min(size, static_cast<size_t>(std::max(offset, 0))); }

// What ends a command's word and argument: an LF, or a 0xFF byte, which reads
// as the end of the file there.
bool endsCommand(uint8_t b) { return b == '\n' || b == 0xFF; }

}  // namespace

// The LF that ends a line belongs to that line.
int32_t lineStartAt(int32_t offset) {
  const std::span<const uint8_t> text = scriptText();
  size_t start = clamped(offset, text.size());
  while (start > 0 && text[start - 1] != '\n') --start;
  return static_cast<int32_t>(start);
}

int32_t scriptColumnAt(int32_t offset) {
  const std::span<const uint8_t> text = scriptText();
  const size_t end = clamped(offset, text.size());
  std::string line;
  for (size_t at = static_cast<size_t>(lineStartAt(offset)); at < end; ++at)
    if (text[at] != '\r') line += static_cast<char>(text[at]);
  const std::string decoded = shiftJisToUtf8(line.data(), line.size());
  // Each UTF-8 character has exactly one byte that is not of the form 10xxxxxx, so this counts
  // characters.
  const auto characters = std::count_if(decoded.begin(), decoded.end(),
                                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  return static_cast<int32_t>(characters) + 1;
}

int32_t commandArgumentAt(int32_t hash) {
  const std::span<const uint8_t> text = scriptText();
  // Steps over the '#'. For "#flag 3+1" with its '#' at 10, the word ends at 15 and the argument
  // begins at 16. A hash at the script's end gives size + 1, which the last line brings back.
  size_t at = clamped(hash, text.size()) + 1;
  const auto blank = [](uint8_t b) { return b == ' ' || b == '\t'; };
  while (at < text.size() && !blank(text[at]) && !endsCommand(text[at])) ++at;
  while (at < text.size() && (blank(text[at]) || text[at] == '\r')) ++at;
  return static_cast<int32_t>(std::min(at, text.size()));
}

}  // namespace harlo
