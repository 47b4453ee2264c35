/*
 * Turns the text of a settings file into ProjectSettings by checking the keys and values of the
 * TOML table one after another. Reading from a folder resets the settings, names the project after
 * the folder, then lets the file's text override those defaults; a folder without a settings file
 * is a success. The first problem ends the work, and its message gains its position in the parser
 * and its file name in the reader.
 */
#include "project/project_file.h"

#include <filesystem>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/folders.h"

// From the headers alone, parse errors coming back as a result, not as
// exceptions.
#define TOML_HEADER_ONLY 1
// Both macros must stand before the include. The parser below tests the returned result for
// failure, which toml++ offers only with exceptions off.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace harlo {
namespace {

// A settings file is a few lines; anything larger is not one.
constexpr size_t largestProjectFile = 1 << 20;

std::string at(const toml::source_region& where) {
  return std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column) + ": ";
}

// Accepts exactly seven characters, '#' and six hex digits of either case. The colour is stored
// only after the last digit has passed, so a bad value leaves the old one in place.
bool hexColour(std::string_view text, uint32_t& colour) {
  if (text.size() != 7 || text[0] != '#') return false;
  uint32_t value = 0;
  for (const char c : text.substr(1)) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    // Each digit moves the earlier ones up four bits: "#ff8000" ends as 0xFF8000.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  colour = value;
  return true;
}

}  // namespace

// Values are stored as they are met, so after a false return some settings may already hold the
// file's values.
bool parseProjectSettings(std::string_view text, ProjectSettings& settings, std::string& error) {
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) {
    const toml::parse_error& problem = parsed.error();
    error = at(problem.source()) + std::string(problem.description());
    return false;
  }
  const toml::table& table = parsed.table();
  // toml++ keeps a table's keys sorted, so of several wrong settings the one reported is the first
  // by name, not by line.
  for (const auto& [key, node] : table) {
    const std::string_view name = key.str();
    const auto* value = node.as_string();
    if (name != "name" && name != "output" && name != "script" && name != "transparent") {
      error = at(key.source()) + "unknown setting \"" + std::string(name) +
              "\": the settings are name, output, script and transparent";
      return false;
    }
    if (!value) {
      error = at(node.source()) + "the value of " + std::string(name) + " must be a string in double quotes";
      return false;
    }
    const std::string& v = value->get();
    if (name == "name") {
      settings.name = v;
    } else if (name == "output") {
      if (v.empty()) {
        error = at(node.source()) + "output must name a folder";
        return false;
      }
      settings.output = v;
    } else if (name == "script") {
      if (v != "ta" && v != "text") {
        error = at(node.source()) + "script must be \"ta\" (complemented, as games ship) or \"text\" (plain)";
        return false;
      }
      settings.script = v;
    } else if (!hexColour(v, settings.keyColour)) {
      // Only "transparent" is left here, since unknown names were refused above; a new setting
      // needs its own branch before this one.
      error = at(node.source()) + "transparent must be a colour written #rrggbb";
      return false;
    }
  }
  return true;
}

bool readProjectSettings(const std::string& folder, ProjectSettings& settings, std::string& error) {
  settings = ProjectSettings{};
  std::filesystem::path absolute = std::filesystem::path(absolutePath(folder)).lexically_normal();
  // A path ending in a slash has an empty last part; its parent is the same folder without the
  // slash, so "games/demo/" is still named "demo".
  if (!absolute.has_filename()) absolute = absolute.parent_path();
  settings.name = absolute.filename().string();
  const std::string path = (std::filesystem::path(folder) / projectFileName).string();
  if (!entryExists(path)) return true;
  std::vector<uint8_t> bytes;
  // The limit passed is one byte above the largest size, so a file of exactly 1048576 bytes is
  // accepted and a longer one is not.
  if (!readFile(path, bytes, largestProjectFile + 1) || bytes.size() > largestProjectFile) {
    error = std::string(projectFileName) + ": cannot be read as a settings file";
    return false;
  }
  const std::string text(bytes.begin(), bytes.end());
  if (!parseProjectSettings(text, settings, error)) {
    // No blank after the colon: the message already starts with its line and column.
    error = std::string(projectFileName) + ":" + error;
    return false;
  }
  return true;
}

bool isProjectFolder(const std::string& folder) {
  return isRegularFile((std::filesystem::path(folder) / projectScriptName).string());
}

}  // namespace harlo
