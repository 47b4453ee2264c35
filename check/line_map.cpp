#include "check/line_map.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <unordered_map>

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
  return std::filesystem::path(gamePath(report, source)).lexically_normal().string();
}

// The source's lines that the findings name, as UTF-8 without a byte-order
// mark or a CR at the end; a line the source does not have stays out.
std::unordered_map<int32_t, std::string> sourceLines(const std::string& path, const std::vector<int32_t>& wanted) {
  std::unordered_map<int32_t, std::string> found;
  std::vector<uint8_t> bytes;
  if (wanted.empty() || !readFile(path, bytes, largestSource)) return found;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  const int32_t last = *std::max_element(wanted.begin(), wanted.end());
  for (int32_t line = 1; line <= last && start <= text.size(); ++line) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (std::binary_search(wanted.begin(), wanted.end(), line)) {
      std::string_view row = text.substr(start, end - start);
      if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
      found.emplace(line, std::string(row));
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  return found;
}

}  // namespace

std::string readLineMap(const std::string& text, const std::string& script, int32_t scriptLines, LineMap& map) {
  map = LineMap{};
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
  if (static_cast<int64_t>(lines->size()) != scriptLines && static_cast<int64_t>(lines->size()) != scriptLines + 1)
    return "it maps " + std::to_string(lines->size()) + " lines, and the script has " + std::to_string(scriptLines);
  map.lines.reserve(lines->size());
  for (const nlohmann::json& line : *lines) {
    if (!line.is_number_integer() || line.get<int64_t>() < 1 || line.get<int64_t>() > INT32_MAX) {
      map.lines.clear();
      return "its lines are not all line numbers";
    }
    map.lines.push_back(static_cast<int32_t>(line.get<int64_t>()));
  }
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
  std::string why = "it cannot be read, or is larger than 64 MiB";
  if (readFile(lineMapFile, bytes, largestLineMap)) why = readLineMap(asText(bytes), report.script, scriptLineTotal(), map);
  if (!why.empty()) {
    addDiagnostic(report, gamePath(report, lineMapFile), 0, Severity::warning, "line-map",
                  "the line map is not used (" + why + "): the findings name the lines of " + report.script);
    return;
  }
  const std::string script = gamePath(report, report.script);
  const std::string shown = shownSource(report, map.source);
  std::vector<int32_t> wanted;
  for (Diagnostic& d : report.diagnostics) {
    if (d.file != script || d.line <= 0 || static_cast<size_t>(d.line) > map.lines.size()) continue;
    d.scriptFile = d.file;
    d.scriptLine = d.line;
    d.file = shown;
    d.line = map.lines[static_cast<size_t>(d.line) - 1];
    wanted.push_back(d.line);
  }
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  const auto text = sourceLines(map.source, wanted);
  for (Diagnostic& d : report.diagnostics)
    if (!d.scriptFile.empty())
      if (const auto found = text.find(d.line); found != text.end()) d.sourceText = found->second;
}

}  // namespace harlo
