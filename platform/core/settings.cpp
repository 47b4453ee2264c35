#include "platform/core/settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace harlo {
namespace {

std::string trimmed(const std::string& s) {
  size_t begin = 0, end = s.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(begin, end - begin);
}

// The key of a "key=value" line, or "" for any other line.
std::string lineKey(const std::string& line) {
  const std::string t = trimmed(line);
  if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return {};
  const size_t eq = t.find('=');
  return eq == std::string::npos ? std::string() : trimmed(t.substr(0, eq));
}

}  // namespace

std::string settingsFilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : ".") + "/.config";
  }
  return base + "/harlo/harlo.conf";
}

std::string userSetting(const std::string& key, const std::string& fallback) {
  std::string variable = "HARLO_";
  for (char c : key) variable += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const char* value = std::getenv(variable.c_str()); value && *value) return value;

  std::ifstream in(settingsFilePath());
  std::string line;
  bool general = true;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      general = line == "[General]";
      continue;
    }
    if (!general) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos || trimmed(line.substr(0, eq)) != key) continue;
    std::string value = trimmed(line.substr(eq + 1));
    // Qt quotes values that hold special characters.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return fallback;
}

namespace {

// Sets `key` in `lines`: its line in the general part replaced, or a new line
// at the end of that part (after the [General] section's last line, or
// before the first other section).
void setLine(std::vector<std::string>& lines, const std::string& key, const std::string& value) {
  std::string entry = key + "=";
  for (char c : value)
    if (c != '\n' && c != '\r') entry += c;
  bool general = true, replaced = false, generalHeader = false;
  size_t generalEnd = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = trimmed(lines[i]);
    if (!t.empty() && t.front() == '[') {
      general = t == "[General]";
      generalHeader = generalHeader || general;
      if (general) generalEnd = i + 1;
      continue;
    }
    if (!general) continue;
    if (!t.empty()) generalEnd = i + 1;
    if (lineKey(lines[i]) == key) {
      lines[i] = entry;
      replaced = true;
    }
  }
  if (replaced) return;
  if (generalHeader || generalEnd > 0) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(generalEnd), entry);
  } else {
    lines.insert(lines.begin(), {"[General]", entry});
  }
}

}  // namespace

WriteResult storeUserSettings(const std::vector<std::pair<std::string, std::string>>& entries) {
  const std::string path = settingsFilePath();
  std::vector<std::string> lines;
  {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
  }
  for (const auto& [key, value] : entries) setLine(lines, key, value);
  std::ostringstream out;
  for (const std::string& line : lines) out << line << '\n';
  const std::string text = out.str();
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    WriteResult folder = makeFolder(path.substr(0, slash));
    if (!folder.written()) return folder;
  }
  return replaceFile(path, text.data(), text.size());
}

}  // namespace harlo
