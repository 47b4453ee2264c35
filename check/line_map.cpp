/*
 * Writes and reads the map from each line of a generated script to a line of its source, and moves
 * a report's findings over to that source. lineForLineMap and lineMapJson make the file;
 * applyLineMap loads it through readLineMap, which accepts it only if it fits the open script.
 * applyLineMap needs the script still open and the report already sorted.
 */
#include "check/line_map.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "script/script_source.h"

namespace harlo {
namespace {

constexpr int lineMapVersion = 1;

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The source as the author would type it from where the check was started:
// a relative PATH is relative to the game folder.
std::string shownSource(const CheckReport& report, const std::string& source) {
  if (!source.empty() && source[0] == '/') return source;
  // From the folder "game", "../script.txt" becomes "game/../script.txt" and then "script.txt".
  // The path is shortened as text only, without looking at the disk.
  return std::filesystem::path(gamePath(report, source)).lexically_normal().string();
}

}  // namespace

LineMap lineForLineMap(std::string_view generated, const std::string& script, const std::string& source) {
  LineMap map{script, source, {}};
  int32_t line = 1;
  for (const char c : generated)
    if (c == '\n') map.lines.push_back(line++);
  if (!generated.empty() && generated.back() != '\n') map.lines.push_back(line);
  return map;
}

std::string lineMapJson(const LineMap& map) {
  nlohmann::ordered_json json;
  json["version"] = lineMapVersion;
  json["script"] = map.script;
  json["source"] = map.source;
  json["lines"] = map.lines;
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Returns "" on success, otherwise a reason worded to fit inside the warning of applyLineMap. On
// failure `map` is left empty.
std::string readLineMap(const std::string& text, const std::string& script, int32_t scriptLines, LineMap& map) {
  map = LineMap{};
  // With exceptions turned off, malformed text yields a discarded value, which the next line
  // tests.
  const nlohmann::json whole = nlohmann::json::parse(text, nullptr, false);
  if (whole.is_discarded() || !whole.is_object()) return "it is not a JSON object";
  const auto field = [&whole](const char* name) { return whole.contains(name) ? &whole[name] : nullptr; };
  const nlohmann::json* version = field("version");
  if (!version || !version->is_number_integer() || version->get<int64_t>() != lineMapVersion)
    return "it is not of version 1";
  const nlohmann::json* mapped = field("script");
  if (!mapped || !mapped->is_string() || mapped->get<std::string>() != script)
    return "it is not for the script " + script + " that the player reads";
  const nlohmann::json* source = field("source");
  if (!source || !source->is_string() || source->get<std::string>().empty() ||
      source->get<std::string>().find('\0') != std::string::npos)
    return "it names no source";
  const nlohmann::json* lines = field("lines");
  if (!lines || !lines->is_array()) return "it has no list of lines";
  // For a script of 10 lines, a list of 10 or 11 entries passes.
  if (static_cast<int64_t>(lines->size()) != scriptLines && static_cast<int64_t>(lines->size()) != scriptLines + 1)
    return "it maps " + std::to_string(lines->size()) + " lines, and the script has " + std::to_string(scriptLines);
  map.lines.reserve(lines->size());
  for (const nlohmann::json& line : *lines) {
    // Checked as 64-bit numbers before the cast below, which would otherwise change a value too
    // large for int32_t.
    if (!line.is_number_integer() || line.get<int64_t>() < 1 || line.get<int64_t>() > INT32_MAX) {
      map.lines.clear();
      return "its lines are not all line numbers";
    }
    map.lines.push_back(static_cast<int32_t>(line.get<int64_t>()));
  }
  map.script = script;
  map.source = source->get<std::string>();
  return "";
}

int32_t scriptLineTotal() {
  const std::span<const uint8_t> text = scriptText();
  const auto ends = std::count(text.begin(), text.end(), uint8_t{'\n'});
  const bool unended = !text.empty() && text.back() != '\n';
  return static_cast<int32_t>(std::min<int64_t>(ends + (unended ? 1 : 0), INT32_MAX));
}

void applyLineMap(CheckReport& report) {
  if (!isRegularFile(lineMapFile)) return;
  std::vector<uint8_t> bytes;
  LineMap map;
  // This reason stands unless readFile succeeds; readLineMap then replaces it with its own or with
  // "".
  std::string why = "it cannot be read, or is larger than 64 MiB";
  if (readFile(lineMapFile, bytes, largestLineMap)) why = readLineMap(asText(bytes), report.script, scriptLineTotal(), map);
  if (!why.empty()) {
    addDiagnostic(report, gamePath(report, lineMapFile), 0, Severity::warning, "line-map",
                  "the line map is not used (" + why + "): the findings name the lines of " + report.script);
    return;
  }
  const std::string script = gamePath(report, report.script);
  const std::string shown = shownSource(report, map.source);
  bool any = false;
  for (Diagnostic& d : report.diagnostics) {
    // Findings about other files, about the script as a whole or past the end of the map keep
    // their place.
    if (d.file != script || d.line <= 0 || static_cast<size_t>(d.line) > map.lines.size()) continue;
    d.scriptFile = d.file;
    d.scriptLine = d.line;
    d.file = shown;
    d.line = map.lines[static_cast<size_t>(d.line) - 1];
    any = true;
  }
  report.form = DiagnosticForm::source;
  // The file is opened by the map's own path, relative to the game folder, while the findings are
  // matched by `shown`, the name they were just given.
  if (any && readFile(map.source, bytes, largestSource)) showSourceLines(report.diagnostics, shown, asText(bytes));
}

}  // namespace harlo
