// harlo-cp932-table OUT: writes the CP932 table of platform/web/cp932_table.h
// from this machine's iconv, as C++ arrays, for the browser build.
#include <cstdio>
#include <string>

#include "platform/core/text_decoding.h"
#include "platform/web/cp932_table.h"

int main(int argc, char** argv) {
  using namespace harlo;
  if (argc != 2) {
    std::fputs("usage: harlo-cp932-table OUT\n", stderr);
    return 2;
  }
  Cp932Decoder decoder;
  std::string text = "constexpr int32_t oneByte[256] = {";
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    text += (b % 16 == 0 ? "\n" : " ") + std::to_string(decoder.decode(&byte, 1)) + ",";
  }
  text += "\n};\nconstexpr uint16_t twoBytes[cp932LeadCount][cp932TrailCount] = {\n";
  int decoded = 0;
  for (int lead = 0; lead < 256; ++lead) {
    if (cp932LeadRow(static_cast<uint8_t>(lead)) < 0) continue;
    text += "{";
    for (int t = 0; t < cp932TrailCount; ++t) {
      const uint8_t pair[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(cp932TrailFirst + t)};
      const int32_t code = decoder.decode(pair, 2);
      // Every CP932 character is in the Basic Multilingual Plane.
      if (code > 0xFFFF) return 1;
      if (code > 0) ++decoded;
      text += std::to_string(code > 0 ? code : 0) + (t + 1 < cp932TrailCount ? "," : "");
    }
    text += "},\n";
  }
  text += "};\n";
  // A machine whose iconv has no CP932 would write an empty table.
  if (decoded < 7000) {
    std::fprintf(stderr, "harlo-cp932-table: iconv decodes only %d two-byte characters of CP932\n", decoded);
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
