#pragma once
// The line map that harlo-make writes into the game folder it makes,
// "harlo-source.json": for each line of the generated script, the line of the
// author's UTF-8 source it came from, so that the check names the source. The
// project build writes it (lineMapJson) and the check reads it (readLineMap):
// the form is defined here alone.
//
//   {"version": 1, "script": "text" or "ta", "source": "PATH", "lines": [N1, N2, ...]}
//
// PATH is the source, relative to the game folder or absolute; entry i is the
// source line (1 for the first) of the script's line i + 1; the script has as
// many lines as entries (a last entry for the empty line after a final LF may
// be there or not). Columns are not stored: a finding's column in the script's
// line is its column in the source's line, both counted in characters.
//
// The map is outside input like every file of a game: one that does not parse,
// is of another version, is for the other script or another number of lines is
// not used, and the check says so in one warning (line-map) and names the
// script's own lines. A source that cannot be read is still named, without its
// line shown.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/diagnostics.h"

namespace harlo {

constexpr const char* lineMapFile = "harlo-source.json";
// A larger map is not read.
constexpr size_t largestLineMap = 64u << 20;
// Of the source, as much is read for its lines shown.
constexpr size_t largestSource = 256u << 20;

struct LineMap {
  std::string script;          // "ta" or "text"
  std::string source;          // PATH, as the map gives it
  std::vector<int32_t> lines;  // by script line - 1
};

// The map of a script generated line for line from its source: line n to n,
// for each line of `generated` (a last line without its LF counts).
LineMap lineForLineMap(std::string_view generated, const std::string& script, const std::string& source);
// The map as its file holds it, with a line end.
std::string lineMapJson(const LineMap& map);

// Reads a map's text for the script `script` ("text" or "ta") of `scriptLines`
// lines: "" when it can be used, else why not (for the warning).
std::string readLineMap(const std::string& text, const std::string& script, int32_t scriptLines, LineMap& map);

// The lines of the open script, as the map counts them: its LFs, and one more
// when text follows the last.
int32_t scriptLineTotal();

// With a map in the working directory: the findings of the open script moved
// to the author's source (with the source's lines, when it can be read) and
// the report put in the source form, or, for a map that cannot be used, one
// warning that says why. Nothing without one.
void applyLineMap(CheckReport& report);

}  // namespace harlo
