#include "platform/core/settings.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/core/folders.h"

namespace harlo {
namespace {

constexpr const char* settingsFileName = "harlo.conf";

// What was read of the file, and what it was when read, so that a changed file
// is read again and an unchanged one is not.
struct FileStamp {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

struct UserSettings {
  std::mutex mutex;  // userSetting may be asked from the audio threads
  bool read = false;
  std::string path;
  FileStamp stamp;
  std::map<std::string, std::string> general;  // the [General] keys, the first line of each
  // Each of these is said once in a run.
  bool homelessTold = false;
  bool ignoredTold = false;
};

UserSettings settings;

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

std::vector<std::string> linesOf(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t byte : bytes) {
    if (byte == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += static_cast<char>(byte);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::map<std::string, std::string> generalValues(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> values;
  bool general = true;
  for (const std::string& raw : lines) {
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      general = line == "[General]";
      continue;
    }
    const size_t eq = line.find('=');
    if (!general || eq == std::string::npos) continue;
    std::string value = trimmed(line.substr(eq + 1));
    // Qt quotes values that hold special characters.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    values.emplace(trimmed(line.substr(0, eq)), std::move(value));
  }
  return values;
}

FileStamp stampOf(const std::string& path) {
  struct stat info {};
  FileStamp stamp;
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.present = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modifiedNanoseconds = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
  return stamp;
}

void sayIgnored(const std::string& path, ReadOutcome outcome) {
  if (settings.ignoredTold) return;
  settings.ignoredTold = true;
  const char* why = outcome == ReadOutcome::tooLarge ? "it is larger than 64 KiB" : "it is not a regular file";
  std::fprintf(stderr, "harlo: the settings file %s is ignored: %s\n", path.c_str(), why);
}

// With the record's mutex held. A new path (the environment changed: tests)
// is read afresh; the same path only when its file changed.
void readLocked() {
  const std::string path = settingsFilePath();
  const bool fresh = !settings.read || path != settings.path;
  if (!fresh && (path.empty() || stampOf(path) == settings.stamp)) return;
  settings.read = true;
  settings.path = path;
  settings.general.clear();
  settings.stamp = FileStamp{};
  if (path.empty()) {
    if (!settings.homelessTold)
      std::fputs("harlo: no home folder (HOME is not an absolute path): the settings are neither read nor written\n",
                 stderr);
    settings.homelessTold = true;
    return;
  }
  if (fresh) removeReplacementLeftovers(path.substr(0, path.rfind('/')), {settingsFileName});
  settings.stamp = stampOf(path);
  std::vector<uint8_t> bytes;
  const ReadOutcome outcome = readWholeFile(path, bytes, settingsFileLimit);
  if (outcome == ReadOutcome::tooLarge || outcome == ReadOutcome::notRegular) sayIgnored(path, outcome);
  settings.general = generalValues(linesOf(bytes));
}

// The record, read when nothing has read it yet or the environment names
// another file; with the mutex held.
void readIfUnread() {
  if (!settings.read || settingsFilePath() != settings.path) readLocked();
}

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

std::string settingsFilePath() {
  const std::string base = userBaseFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base + "/harlo/" + settingsFileName;
}

void readUserSettings() {
  std::lock_guard<std::mutex> lock(settings.mutex);
  readLocked();
}

std::string userSetting(const std::string& key, const std::string& fallback) {
  std::string variable = "HARLO_";
  for (char c : key) variable += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const char* value = std::getenv(variable.c_str()); value && *value) return value;
  std::lock_guard<std::mutex> lock(settings.mutex);
  readIfUnread();
  const auto found = settings.general.find(key);
  return found == settings.general.end() ? fallback : found->second;
}

WriteResult storeUserSettings(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::lock_guard<std::mutex> lock(settings.mutex);
  readIfUnread();
  const std::string path = settings.path;
  if (path.empty()) return {WriteOutcome::notAttempted, 0};
  // A file the player ignores (too large, not a file) is not its to replace.
  std::vector<uint8_t> probe;
  const ReadOutcome now = readWholeFile(path, probe, settingsFileLimit);
  if (now == ReadOutcome::tooLarge || now == ReadOutcome::notRegular) {
    sayIgnored(path, now);
    return {WriteOutcome::notAttempted, 0};
  }
  WriteResult folder = makeFolder(path.substr(0, path.rfind('/')));
  if (!folder.written()) return folder;
  std::vector<std::string> lines;
  const WriteResult result = mergeIntoFile(path, path, settingsFileLimit, [&](const std::vector<uint8_t>& current) {
    lines = linesOf(current);
    for (const auto& [key, value] : entries) setLine(lines, key, value);
    std::vector<uint8_t> text;
    for (const std::string& line : lines) {
      text.insert(text.end(), line.begin(), line.end());
      text.push_back('\n');
    }
    return text;
  });
  if (result.written()) {
    settings.general = generalValues(lines);
    settings.stamp = stampOf(path);
  }
  return result;
}

}  // namespace harlo
