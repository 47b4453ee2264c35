/*
 * Checks that the bytes of the open script are the Shift-JIS the player expects, and that "ta" and
 * "text" agree. checkScriptEncoding looks first for the two mistakes that spoil the whole script,
 * a plain script saved as "ta" and a UTF-8 one, and returns false for them; only then does it look
 * for single bytes that do not decode, line by line. checkStaleScript stands apart and compares
 * the decoded "ta" with the "text" file beside it.
 */
#include "check/script_encoding.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/text_decoding.h"
#include "script/script_source.h"

namespace harlo {
namespace {

constexpr int linesShown = 10;

// true when the bytes are well-formed UTF-8 with at least one character beyond
// ASCII: a script written in UTF-8 (Shift-JIS text is almost never such).
bool utf8WithNonAscii(std::span<const uint8_t> text, size_t& firstNonAscii) {
  bool nonAscii = false;
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = text[i];
    // The length comes from the lead byte; 0 marks a byte that can start no UTF-8 character: a
    // continuation byte (0x80 to 0xBF), 0xC0, 0xC1, or 0xF5 and above.
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // Also refuses a character cut off by the end of the text, so the reads of text[i + k] below
    // stay in range.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((text[i + k] & 0xC0) != 0x80) return false;
    // Overlong and surrogate forms are not UTF-8.
    if ((lead == 0xE0 && text[i + 1] < 0xA0) || (lead == 0xED && text[i + 1] >= 0xA0) ||
        (lead == 0xF0 && text[i + 1] < 0x90) || (lead == 0xF4 && text[i + 1] >= 0x90))
      return false;
    if (length > 1 && !nonAscii) {
      nonAscii = true;
      // Set at the first such character, even if a later byte makes the function return false; the
      // caller may use it only after true.
      firstNonAscii = i;
    }
    i += length;
  }
  return nonAscii;
}

std::string conversionCommand(const std::string& script) {
  if (script == "ta")
    return "harlo-script decode ta plain.txt && iconv -f UTF-8 -t CP932 plain.txt > text && "
           "harlo-script encode text ta";
  // Goes through a second file because the shell empties the target of > before iconv starts to
  // read: writing straight to text would lose the script.
  return "iconv -f UTF-8 -t CP932 text > text.sjis && mv text.sjis text";
}

// Shows the next byte as well, since a Shift-JIS character may take two, but not past the end of
// the line or the text.
std::string hexBytes(std::span<const uint8_t> text, size_t at) {
  char shown[32];
  if (at + 1 < text.size() && text[at + 1] != '\n')
    std::snprintf(shown, sizeof shown, "0x%02X 0x%02X", text[at], text[at + 1]);
  else
    std::snprintf(shown, sizeof shown, "0x%02X", text[at]);
  return shown;
}

}  // namespace

bool checkScriptEncoding(CheckReport& report) {
  const std::span<const uint8_t> text = scriptText();
  // A plain script saved as "ta": decoded, its LFs turn into 0xF5 and it has no
  // line at all.
  if (report.script == "ta" && std::find(text.begin(), text.end(), '\n') == text.end() &&
      std::find(text.begin(), text.end(), uint8_t{255 - '\n'}) != text.end()) {
    addScriptDiagnostic(report, 0, Severity::error, "plain-ta",
                        "ta holds a plain script: the player reads every byte of ta complemented, so it finds "
                        "nothing it can use. Make ta from the plain script: harlo-script encode text ta (with the "
                        "plain script as text), then check it again");
    return false;
  }
  size_t firstNonAscii = 0;
  // Asked before the search for undecodable bytes, so that a UTF-8 script gets one error with the
  // command to convert it and not one for each line.
  if (utf8WithNonAscii(text, firstNonAscii)) {
    addScriptDiagnostic(report, scriptLineAt(static_cast<int32_t>(firstNonAscii)), Severity::error, "utf8-script",
                        "the script is UTF-8, but the player reads Shift-JIS (CP932): its text would show as "
                        "garbage. Convert it: " +
                            conversionCommand(report.script) +
                            " (iconv names any character that CP932 cannot hold), then check it again");
    return false;
  }
  const char* bytes = reinterpret_cast<const char*>(text.data());
  size_t at = firstUndecodableByte(bytes, text.size());
  int lines = 0;
  while (at < text.size()) {
    const int32_t line = scriptLineAt(static_cast<int32_t>(at));
    // Counts past the limit too, for the note at the end: with 13 such lines, ten are shown and
    // the note says 3 more.
    if (++lines <= linesShown) {
      size_t lineStart = at;
      while (lineStart > 0 && text[lineStart - 1] != '\n') --lineStart;
      addScriptDiagnostic(report, line, Severity::error, "not-shift-jis",
                          "byte " + std::to_string(at - lineStart + 1) + " of this line (" + hexBytes(text, at) +
                              ") is not Shift-JIS (CP932): the player draws a replacement mark for it");
    }
    // On with the next line: one report a line is enough.
    size_t next = at;
    while (next < text.size() && text[next] != '\n') ++next;
    if (next >= text.size()) break;
    ++next;
    // Decoding starts afresh at the line's start, and the result counts from there, so next is
    // added. When the rest decodes, the sum is text.size() and the loop ends.
    at = next + firstUndecodableByte(bytes + next, text.size() - next);
  }
  if (lines > linesShown)
    addScriptDiagnostic(report, 0, Severity::note, "not-shift-jis",
                        std::to_string(lines - linesShown) + " more lines hold bytes that are not Shift-JIS");
  // Undecodable bytes do not stop the check: the rest of the script is still worth reading.
  return true;
}

void checkStaleScript(CheckReport& report) {
  if (report.script != "ta") return;
  std::vector<uint8_t> plain;
  if (!readFile("text", plain)) return;
  const std::span<const uint8_t> decoded = scriptText();
  size_t same = 0;
  while (same < plain.size() && same < decoded.size() && plain[same] == decoded[same]) ++same;
  // Equal only when the common start is the whole of both. If one is merely the beginning of the
  // other, they differ where the shorter ends.
  if (same == plain.size() && same == decoded.size()) return;
  std::error_code error;
  const auto taTime = std::filesystem::last_write_time("ta", error);
  const auto textTime = std::filesystem::last_write_time("text", error);
  const char* age = error ? "" : taTime < textTime ? ", and text is newer" : taTime > textTime ? ", and ta is newer" : "";
  addDiagnostic(report, gamePath(report, "ta"), scriptLineAt(static_cast<int32_t>(same)), Severity::warning,
                "stale-ta",
                std::string("ta and text differ from this line of ta on; the player reads ta, not text") + age +
                    ". After editing text, run: harlo-script encode text ta (or remove the one you do not mean)");
}

}  // namespace harlo
