/*
 * Ties each line of a generated script to a line of its source and stores that table as JSON.
 * lineForLineMap makes the table in which every line stands for itself, lineMapJson and
 * parseLineMap write and read it, and sourceLineOf looks up one line.
 */
#include "project/line_map.h"

#include <nlohmann/json.hpp>

namespace harlo {

LineMap lineForLineMap(std::string_view generated, const std::string& script, const std::string& source) {
  LineMap map{script, source, {}};
  int32_t line = 1;
  for (size_t i = 0; i < generated.size(); ++i) {
    if (generated[i] != '\n') continue;
    map.lines.push_back(line++);
  }
  // A last line without a newline counts too: "a\nb" gives 1 and 2, "a\n" only 1.
  if (!generated.empty() && generated.back() != '\n') map.lines.push_back(line);
  return map;
}

std::string lineMapJson(const LineMap& map) {
  nlohmann::ordered_json json;
  json["version"] = 1;
  json["script"] = map.script;
  json["source"] = map.source;
  json["lines"] = map.lines;
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool parseLineMap(std::string_view text, LineMap& map) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return false;
  const auto version = json.find("version");
  if (version == json.end() || !version->is_number_integer() || version->get<int64_t>() != 1) return false;
  const auto script = json.find("script");
  const auto source = json.find("source");
  const auto lines = json.find("lines");
  if (script == json.end() || !script->is_string() || source == json.end() || !source->is_string() ||
      lines == json.end() || !lines->is_array())
    return false;
  LineMap read{script->get<std::string>(), source->get<std::string>(), {}};
  read.lines.reserve(lines->size());
  for (const auto& line : *lines) {
    // Compared as 64-bit values, so the narrowing below cannot change a number.
    if (!line.is_number_integer() || line.get<int64_t>() < 1 || line.get<int64_t>() > INT32_MAX) return false;
    read.lines.push_back(static_cast<int32_t>(line.get<int64_t>()));
  }
  // Assigned only after every check, so a refused text leaves the caller's map untouched.
  map = std::move(read);
  return true;
}

int32_t sourceLineOf(const LineMap& map, int32_t line) {
  // A line outside the table comes back unchanged.
  if (line < 1 || static_cast<size_t>(line) > map.lines.size()) return line;
  return map.lines[static_cast<size_t>(line) - 1];
}

}  // namespace harlo
