#pragma once
// UTF-8 to Shift-JIS (CP932) encoding, for the script an author writes in UTF-8:
// the one place the player's tools convert text towards the game with iconv
// (text_decoding.h goes the other way).
//
// A byte-order mark at the very start is dropped; every other character,
// line ends (LF or CR LF) included, is encoded as it stands, so the encoded
// text has the same lines as the source. What CP932 cannot hold (an emoji, a
// rare kanji) and bytes that are not UTF-8 are reported with their line and
// column and left out of the result.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

struct EncodingProblem {
  int32_t line;        // 1 for the first line
  int32_t column;      // 1 for the first character of the line, counted in characters
  uint32_t codePoint;  // the character; 0 when the bytes were not UTF-8
  int32_t byteOffset;  // where its bytes begin in the source
};

// The UTF-8 in `utf8` as CP932 in `shiftJis`. true when every character could
// be encoded; otherwise `problems` lists those that could not (the first
// `mostProblems` of them) and `shiftJis` holds the rest.
bool utf8ToShiftJis(std::string_view utf8, std::string& shiftJis, std::vector<EncodingProblem>& problems,
                    size_t mostProblems = 100);

// "U+1F600" for a problem's character, or "bytes that are not UTF-8".
std::string describeProblemCharacter(const EncodingProblem& problem);

}  // namespace harlo
