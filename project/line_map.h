#pragma once
// The line map: which line of the author's UTF-8 source each line of the
// generated Shift-JIS script came from, kept beside the game as
// "harlo-source.json":
//
//   {"version":1,"script":"ta","source":"../script.txt","lines":[1,2,3,...]}
//
// Entry i of "lines" is the source line (1 for the first) of generated line
// i + 1. "source" is relative to the game folder when it can be, else
// absolute. Columns are not stored: a column of a generated line becomes a
// source column by decoding that line. The check reads the map to name the
// author's file; the project build is the one place that writes it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

constexpr const char* lineMapFileName = "harlo-source.json";

struct LineMap {
  std::string script;  // "ta" or "text"
  std::string source;  // as stored
  std::vector<int32_t> lines;
};

// The map of a script generated line for line from its source: line n to n,
// for each line of `generated` (a last line without its LF counts).
LineMap lineForLineMap(std::string_view generated, const std::string& script, const std::string& source);

std::string lineMapJson(const LineMap& map);
// false for text that is not a map of version 1 (nothing is thrown).
bool parseLineMap(std::string_view json, LineMap& map);

// The source line of generated line `line` (1 for the first); `line` itself
// where the map says nothing of it.
int32_t sourceLineOf(const LineMap& map, int32_t line);

}  // namespace harlo
