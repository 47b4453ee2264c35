#include "project/project_build.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "archive/archive_writer.h"
#include "check/line_map.h"
#include "harlo_version.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "platform/core/text_encoding.h"
#include "project/picture_conversion.h"

namespace harlo {
namespace {

namespace fs = std::filesystem;

constexpr size_t longestMemberName = 99;
// A source file larger than this is refused rather than read whole.
constexpr size_t largestSource = size_t{512} << 20;
constexpr size_t largestScript = size_t{256} << 20;
constexpr uint64_t largestArchive = INT32_MAX;  // the player reads positions as signed 32-bit

// A file as the record knows it: changed when its size or time differs.
struct Stamp {
  uint64_t size = 0;
  int64_t modified = 0;  // nanoseconds of the file system's clock
  bool operator==(const Stamp&) const = default;
};

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool stampOf(const fs::path& path, Stamp& stamp) {
  std::error_code error;
  const uint64_t size = fs::file_size(path, error);
  if (error) return false;
  const auto time = fs::last_write_time(path, error);
  if (error) return false;
  stamp = {size, static_cast<int64_t>(time.time_since_epoch().count())};
  return true;
}

// What the last build made, from the game folder's record.
struct RecordedMember {
  Stamp source;
  uint64_t offset = 0;  // of the compressed bytes in the archive
  uint64_t length = 0;
};
struct RecordedArchive {
  Stamp archive;
  std::vector<std::pair<std::string, RecordedMember>> members;  // by source file, in archive order
};
struct BuildRecord {
  std::string settings;  // what the members were made with: the tool and the key colour
  std::map<std::string, RecordedArchive> archives;
  std::vector<std::string> scripts;  // the script files this tool wrote
};

std::string settingsFingerprint(const ProjectSettings& settings) {
  return std::string(HARLO_VERSION) + " transparent " + std::to_string(settings.keyColour);
}

// A record that cannot be read is no record: everything is made again.
BuildRecord readRecord(const fs::path& game) {
  BuildRecord record;
  std::vector<uint8_t> bytes;
  if (!readFile((game / buildRecordFileName).string(), bytes, size_t{64} << 20)) return record;
  const nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  const auto number = [](const nlohmann::json& j, const char* key) -> uint64_t {
    const auto found = j.find(key);
    return found != j.end() && found->is_number_unsigned() ? found->get<uint64_t>() : 0;
  };
  const auto signedNumber = [](const nlohmann::json& j, const char* key) -> int64_t {
    const auto found = j.find(key);
    return found != j.end() && found->is_number_integer() ? found->get<int64_t>() : 0;
  };
  if (!json.is_object() || signedNumber(json, "version") != 1) return record;
  const auto settings = json.find("settings");
  if (settings == json.end() || !settings->is_string()) return record;
  record.settings = settings->get<std::string>();
  if (const auto scripts = json.find("scripts"); scripts != json.end() && scripts->is_array())
    for (const auto& s : *scripts)
      if (s.is_string() && (s == "ta" || s == "text")) record.scripts.push_back(s.get<std::string>());
  const auto archives = json.find("archives");
  if (archives == json.end() || !archives->is_object()) return record;
  for (const char* name : projectArchives) {
    const auto a = archives->find(name);
    if (a == archives->end() || !a->is_object()) continue;
    RecordedArchive archive;
    archive.archive = {number(*a, "size"), signedNumber(*a, "modified")};
    const auto members = a->find("members");
    if (members == a->end() || !members->is_array()) continue;
    for (const auto& m : *members) {
      const auto source = m.find("source");
      if (!m.is_object() || source == m.end() || !source->is_string()) continue;
      archive.members.push_back({source->get<std::string>(),
                                 {{number(m, "size"), signedNumber(m, "modified")}, number(m, "offset"),
                                  number(m, "length")}});
    }
    record.archives[name] = std::move(archive);
  }
  return record;
}

// One member of an archive being built.
struct Member {
  std::string source;  // relative to the project, "pictures/sky.png"
  fs::path path;
  std::string name;    // Shift-JIS
  Stamp stamp;
  bool kept = false;   // copied from the archive as it stands
  RecordedMember recorded;
  std::vector<uint8_t> bytes;  // compressed (made, or read from the old archive)
  std::string problem;         // why it could not be made
};

struct ArchiveBuild {
  const char* name;
  const char* folder;
  bool pictures;
  std::vector<Member> members;
  bool write = false;
  RecordedArchive recorded;  // what the new record says of it
};

void addProblem(BuildResult& result, const std::string& file, Severity severity, const char* code,
                const std::string& message) {
  result.problems.push_back({file, 0, severity, code, message});
}

// The files of one source folder as members, sorted by their names.
void collectMembers(const fs::path& project, ArchiveBuild& archive, BuildResult& result) {
  std::error_code error;
  const fs::path folder = project / archive.folder;
  if (!fs::is_directory(folder, error)) return;
  // Stepped with an error code: a folder that changes or turns unreadable
  // while it is read ends the listing instead of throwing.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::directory_entry& entry = *it;
    std::error_code entryError;  // the listing's own error ends it; an entry's does not
    const std::string file = entry.path().filename().string();
    // Hidden files and editors' backups are not sources.
    if (file.empty() || file[0] == '.' || file.back() == '~') continue;
    const std::string source = std::string(archive.folder) + "/" + file;
    if (entry.is_directory(entryError)) {
      addProblem(result, source, Severity::warning, "folder-in-sources",
                 "a folder: its files are not packed (the player finds members by name alone, without folders)");
      continue;
    }
    if (!entry.is_regular_file(entryError)) continue;
    Member member;
    member.source = source;
    member.path = entry.path();
    std::vector<EncodingProblem> problems;
    if (!utf8ToShiftJis(memberNameOf(file), member.name, problems)) {
      addProblem(result, source, Severity::error, "unencodable-name",
                 "the name holds " + describeProblemCharacter(problems.front()) +
                     ", which Shift-JIS (CP932) cannot hold: the script could never name it; rename the file");
      continue;
    }
    if (member.name.empty() || member.name.size() > longestMemberName) {
      addProblem(result, source, Severity::error, "member-name-length",
                 "its member name \"" + memberNameOf(file) + "\" is " + std::to_string(member.name.size()) +
                     " bytes in Shift-JIS; the player finds names of 1 to 99 bytes");
      continue;
    }
    if (!stampOf(member.path, member.stamp)) {
      addProblem(result, source, Severity::error, "unreadable-source", "cannot be read");
      continue;
    }
    archive.members.push_back(std::move(member));
  }
  std::sort(archive.members.begin(), archive.members.end(),
            [](const Member& a, const Member& b) { return a.name != b.name ? a.name < b.name : a.source < b.source; });
  for (size_t i = 1; i < archive.members.size(); ++i) {
    if (archive.members[i].name != archive.members[i - 1].name) continue;
    addProblem(result, archive.members[i].source, Severity::error, "duplicate-member",
               "makes the same member \"" + memberNameOf(archive.members[i].path.filename().string()) + "\" as " +
                   archive.members[i - 1].source + ": the game could only ever show one of them; rename one");
  }
}

// Reads, converts and compresses one member.
void makeMember(Member& member, bool picture, uint32_t keyColour) {
  std::vector<uint8_t> bytes;
  if (!readFile(member.path.string(), bytes, largestSource + 1)) {
    member.problem = "cannot be read";
    return;
  }
  if (bytes.size() > largestSource) {
    member.problem = "is larger than 512 MiB";
    return;
  }
  if (picture) {
    std::vector<uint8_t> bitmap;
    std::string reason;
    if (!convertPicture(bytes.data(), bytes.size(), keyColour, bitmap, reason)) {
      member.problem = reason;
      return;
    }
    bytes = std::move(bitmap);
  }
  member.bytes = gzipCompress(bytes, {.fileName = member.name, .modificationTime = 0});
  if (member.bytes.empty()) member.problem = "cannot be compressed: out of memory";
}

// Runs `work` for indices 0 to count - 1 on up to `jobs` threads.
template <typename Work>
void inParallel(size_t count, unsigned jobs, Work work) {
  const unsigned threads = static_cast<unsigned>(std::min<size_t>(count, std::max(1u, jobs)));
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) work(i);
    return;
  }
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (size_t i; (i = next.fetch_add(1)) < count;) work(i);
    });
  for (std::thread& thread : pool) thread.join();
}

// Which members can be copied from the archive as it stands.
void findKeptMembers(ArchiveBuild& archive, const BuildRecord& record, const fs::path& game, bool sameSettings) {
  const auto recorded = record.archives.find(archive.name);
  if (!sameSettings || recorded == record.archives.end()) return;
  Stamp now;
  if (!stampOf(game / archive.name, now) || !(now == recorded->second.archive)) return;
  std::map<std::string, RecordedMember> bySource(recorded->second.members.begin(), recorded->second.members.end());
  for (Member& member : archive.members) {
    const auto found = bySource.find(member.source);
    if (found == bySource.end() || !(found->second.source == member.stamp)) continue;
    if (found->second.length == 0 || found->second.offset + found->second.length > now.size) continue;
    member.kept = true;
    member.recorded = found->second;
  }
  // Unchanged: the same members, in the same order, all kept.
  bool same = archive.members.size() == recorded->second.members.size();
  for (size_t i = 0; same && i < archive.members.size(); ++i)
    same = archive.members[i].kept && archive.members[i].source == recorded->second.members[i].first;
  archive.write = !same;
}

// Where each member's bytes will stand, and the archive's whole size.
uint64_t layOutArchive(ArchiveBuild& archive) {
  uint64_t at = 0;
  archive.recorded.members.clear();
  for (const Member& member : archive.members) {
    const uint64_t length = member.kept ? member.recorded.length : member.bytes.size();
    archive.recorded.members.push_back({member.source, {member.stamp, at + 512, length}});
    at += 512 + length + tarPadding(length);
  }
  return at + tarEndSize;
}

// Writes the archive member by member: the kept ones are copied from the
// archive as it stands, inside the kernel, so an archive of a thousand
// pictures with one changed costs about one copy of the file. It is not
// flushed to the disk: a build can always be made again.
WriteResult writeArchiveFile(const ArchiveBuild& archive, const fs::path& path) {
  ReadOnlyFile old;
  const bool anyKept = std::any_of(archive.members.begin(), archive.members.end(), [](const Member& m) { return m.kept; });
  if (anyKept && !openReadOnly(path.string(), old)) return {WriteOutcome::writeFailed, ENOENT};
  FileReplacement file;
  if (beginReplacement(path.string(), file)) {
    static const uint8_t zeros[tarEndSize] = {};
    // A run of kept members that stood one after another stands so again, its
    // headers and padding unchanged: it is copied in one piece.
    for (size_t i = 0; i < archive.members.size();) {
      const Member& member = archive.members[i];
      if (member.kept) {
        const uint64_t from = member.recorded.offset - 512;
        uint64_t to = member.recorded.offset + member.recorded.length + tarPadding(member.recorded.length);
        for (++i; i < archive.members.size() && archive.members[i].kept && archive.members[i].recorded.offset == to + 512;
             ++i)
          to = archive.members[i].recorded.offset + archive.members[i].recorded.length +
               tarPadding(archive.members[i].recorded.length);
        appendFileRange(file, old, static_cast<int64_t>(from), to - from);
        continue;
      }
      uint8_t header[512];
      tarHeader(member.name, member.bytes.size(), 0, header);
      appendBytes(file, header, sizeof header);
      appendBytes(file, member.bytes.data(), member.bytes.size());
      appendBytes(file, zeros, tarPadding(member.bytes.size()));
      ++i;
    }
    appendBytes(file, zeros, tarEndSize);
  }
  closeReadOnly(old);
  return finishReplacement(file, false);
}

std::string recordJson(const BuildRecord& record) {
  nlohmann::ordered_json json;
  json["version"] = 1;
  json["settings"] = record.settings;
  json["scripts"] = record.scripts;
  nlohmann::ordered_json archives = nlohmann::ordered_json::object();
  for (const auto& [name, archive] : record.archives) {
    nlohmann::ordered_json a;
    a["size"] = archive.archive.size;
    a["modified"] = archive.archive.modified;
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (const auto& [source, m] : archive.members)
      members.push_back({{"source", source}, {"size", m.source.size}, {"modified", m.source.modified},
                         {"offset", m.offset}, {"length", m.length}});
    a["members"] = std::move(members);
    archives[name] = std::move(a);
  }
  json["archives"] = std::move(archives);
  return json.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// A file of the game written whole and renamed into place, not flushed to the
// disk: a build can always be made again, and a flush here would wait for the
// archives just written as well.
WriteResult writeBuildFile(const fs::path& path, const void* data, size_t size) {
  FileReplacement file;
  if (beginReplacement(path.string(), file)) appendBytes(file, data, size);
  return finishReplacement(file, false);
}

// Writes `bytes` to `path` unless the file already holds them; true when the
// file holds them afterwards.
bool writeIfChanged(const fs::path& path, const std::string& bytes, bool& written) {
  std::vector<uint8_t> old;
  if (readFile(path.string(), old, bytes.size() + 1) && old.size() == bytes.size() &&
      std::memcmp(old.data(), bytes.data(), bytes.size()) == 0)
    return true;
  written = true;
  return writeBuildFile(path, bytes.data(), bytes.size()).written();
}

// The source's path as the line map stores it: relative to the game folder
// when it can be.
std::string mapSourcePath(const fs::path& script, const fs::path& game) {
  std::error_code error;
  const fs::path relative = fs::relative(script, game, error);
  return error || relative.empty() ? script.string() : relative.string();
}

}  // namespace

Diagnostic unencodableCharacter(const EncodingProblem& problem) {
  Diagnostic d{projectScriptName, problem.line, Severity::error, "unencodable-character",
               problem.codePoint == 0 ? "bytes that are not UTF-8: save the script as UTF-8"
                                      : "the character " + describeProblemCharacter(problem) +
                                            " cannot be written in Shift-JIS (CP932), which the player reads; "
                                            "replace it"};
  d.column = problem.column;
  return d;
}

std::string memberNameOf(const std::string& fileName) {
  const fs::path path(fileName);
  return path.has_extension() ? path.stem().string() : fileName;
}

BuildResult buildProject(const BuildRequest& request) {
  BuildResult result;
  const fs::path project = absolutePath(request.project);
  result.project = project.string();
  std::string error;
  if (!readProjectSettings(project.string(), result.settings, error)) {
    // "harlo-project.toml:LINE:COLUMN: message" into its parts.
    Diagnostic problem{projectFileName, 0, Severity::error, "project-file", error};
    const size_t colon = error.find(": ", std::string(projectFileName).size() + 1);
    if (colon != std::string::npos && error.compare(0, std::string(projectFileName).size(), projectFileName) == 0) {
      std::sscanf(error.c_str() + std::string(projectFileName).size(), ":%d:%d", &problem.line, &problem.column);
      problem.message = error.substr(colon + 2);
    }
    result.problems.push_back(problem);
    std::vector<uint8_t> text;
    if (problem.line > 0 && readFile((project / projectFileName).string(), text, size_t{1} << 20))
      showSourceLines(result.problems, projectFileName, asText(text));
    return result;
  }
  const fs::path game = absolutePath(request.output.empty() ? (project / result.settings.output).string()
                                                            : request.output);
  result.game = game.string();

  // The script.
  std::string utf8;
  const fs::path scriptPath = project / projectScriptName;
  if (request.scriptText) {
    utf8 = *request.scriptText;
  } else {
    std::vector<uint8_t> bytes;
    if (!readFile(scriptPath.string(), bytes, largestScript + 1) || bytes.size() > largestScript) {
      addProblem(result, projectScriptName, Severity::error, "no-script",
                 "cannot be read: a project holds its script in script.txt");
      return result;
    }
    utf8.assign(bytes.begin(), bytes.end());
  }
  std::vector<EncodingProblem> unencodable;
  if (!utf8ToShiftJis(utf8, result.generatedScript, unencodable)) {
    for (const EncodingProblem& p : unencodable) result.problems.push_back(unencodableCharacter(p));
    showSourceLines(result.problems, projectScriptName, utf8);
  }

  // The archives.
  const BuildRecord record = readRecord(game);
  const bool sameSettings = record.settings == settingsFingerprint(result.settings);
  std::array<ArchiveBuild, 3> archives = {ArchiveBuild{"ga", "pictures", true, {}, true, {}},
                                          ArchiveBuild{"fa", "faces", true, {}, true, {}},
                                          ArchiveBuild{"wa", "sounds", false, {}, true, {}}};
  std::vector<Member*> toMake;
  std::vector<bool> pictureOf;
  for (ArchiveBuild& archive : archives) {
    collectMembers(project, archive, result);
    findKeptMembers(archive, record, game, sameSettings);
    for (Member& member : archive.members)
      if (!member.kept) toMake.push_back(&member), pictureOf.push_back(archive.pictures);
  }
  const unsigned jobs = request.jobs ? request.jobs : std::max(1u, std::thread::hardware_concurrency());
  inParallel(toMake.size(), jobs,
             [&](size_t i) { makeMember(*toMake[i], pictureOf[i], result.settings.keyColour); });
  for (const Member* member : toMake)
    if (!member->problem.empty())
      addProblem(result, member->source, Severity::error, "unconvertible-source", member->problem);
  if (countDiagnostics(result.problems, Severity::error) > 0) return result;

  // Everything is made: now the game folder is written.
  if (!makeFolders(game.string())) {
    addProblem(result, game.string(), Severity::error, "unwritable-game", "the game folder cannot be made");
    return result;
  }
  const std::string& form = result.settings.script;
  const std::string other = form == "ta" ? "text" : "ta";
  const bool otherIsOurs = std::find(record.scripts.begin(), record.scripts.end(), other) != record.scripts.end();
  if (form == "text" && entryExists((game / "ta").string()) && !otherIsOurs) {
    addProblem(result, (game / "ta").string(), Severity::error, "foreign-script",
               "the player would read this ta instead of the text made from script.txt: remove it");
    return result;
  }
  BuildRecord next;
  next.settings = settingsFingerprint(result.settings);
  next.scripts = {form};
  for (size_t a = 0; a < archives.size(); ++a) {
    ArchiveBuild& archive = archives[a];
    for (const Member& member : archive.members) ++(member.kept ? result.membersKept : result.membersMade);
    if (layOutArchive(archive) > largestArchive) {
      addProblem(result, (game / archive.name).string(), Severity::error, "archive-too-large",
                 "would be larger than 2 GiB, which the player cannot read");
      return result;
    }
    const fs::path path = game / archive.name;
    if (archive.write || !entryExists(path.string())) {
      const WriteResult written = writeArchiveFile(archive, path);
      if (!written) {
        addProblem(result, path.string(), Severity::error, "unwritable-game",
                   "cannot be written: " + writeFailureReason(written));
        return result;
      }
      result.archiveWritten[a] = true;
    }
    archive.recorded.archive = {};
    stampOf(path, archive.recorded.archive);
    next.archives[archive.name] = std::move(archive.recorded);
  }

  std::string stored = result.generatedScript;
  if (form == "ta")
    for (char& c : stored) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  const LineMap map =
      lineForLineMap(result.generatedScript, form, mapSourcePath(scriptPath, game));
  bool mapWritten = false;
  if (!writeIfChanged(game / form, stored, result.scriptWritten) ||
      !writeIfChanged(game / lineMapFile, lineMapJson(map), mapWritten)) {
    addProblem(result, (game / form).string(), Severity::error, "unwritable-game", "cannot be written");
    return result;
  }
  if (otherIsOurs) {
    std::error_code ignored;
    fs::remove(game / other, ignored);
  }
  const std::string recordText = recordJson(next);
  if (!writeBuildFile(game / buildRecordFileName, recordText.data(), recordText.size())) {
    // The game itself is whole; only the next build will make everything again.
    addProblem(result, (game / buildRecordFileName).string(), Severity::warning, "unwritable-record",
               "cannot be written: the next build makes every member again");
  }
  result.built = true;
  return result;
}

}  // namespace harlo
