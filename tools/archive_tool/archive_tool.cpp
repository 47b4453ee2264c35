// harlo-archive: makes, lists and unpacks the resource archives of a game for
// its authors. An archive is a tar file whose members are gzip files named by
// their bare file names; the player finds pictures, sounds and faces by those
// names. See docs/archive-tool.md.
//
//   harlo-archive create [--strict] ARCHIVE FILE...
//   harlo-archive list ARCHIVE
//   harlo-archive extract ARCHIVE DIR [MEMBER...]
//   harlo-archive --help | --version
//
// Packing into "ga" or "fa", create warns about every file the player cannot
// show as a picture (a PNG, a JPEG, a BMP not in the 24-bit form with the
// 54-byte header) and says how to convert it; --strict makes that an error, and
// then nothing is written.
//
// Extraction reads members through the player's own member stream, so what it
// writes is what the game would see. It never writes outside DIR: names with a
// slash, "." and ".." are refused, and files are replaced by rename, so a link
// planted at a name is replaced rather than followed.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/member_bytes.h"
#include "archive/member_stream.h"
#include "check/picture_problem.h"
#include "harlo_version.h"
#include "platform/core/files.h"
#include "tools/common/arguments.h"
#include "tools/common/input_file.h"

namespace harlo {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr size_t kLongestName = 99;
// The player reads positions as signed 32-bit numbers.
constexpr uint64_t kLargestArchive = INT32_MAX;
// Extraction holds a member whole; a member that inflates beyond this is refused.
constexpr size_t kLargestExtract = size_t{1} << 30;

const char kUsage[] =
    "usage: harlo-archive create [--strict] ARCHIVE FILE...\n"
    "       harlo-archive list ARCHIVE\n"
    "       harlo-archive extract ARCHIVE DIR [MEMBER...]\n"
    "       harlo-archive --help | --version\n"
    "\n"
    "create   writes ARCHIVE (replacing it) with each FILE gzip-compressed under\n"
    "         its base name, without any folder; packing into ga or fa, it warns\n"
    "         about a file the player cannot show as a picture and says how to\n"
    "         convert it\n"
    "list     prints one line per entry: index, name, stored size, inflated size\n"
    "         (\"-\" when the entry is not a gzip member, \"damaged\" when its data\n"
    "         is broken or cut short)\n"
    "extract  writes the named members, or all of them, inflated, into DIR\n"
    "\n"
    "  --strict   with create: such a picture is an error, and nothing is written\n"
    "  --help     this text\n"
    "  --version  the program's name and version\n"
    "  --         end of the options: the names after it may begin with '-'\n";

// A name as it can be shown on one line: control bytes and backslashes escaped,
// every other byte (Shift-JIS included) as it is.
std::string printable(const std::string& name) {
  std::string out;
  for (const unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '\\') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// SOURCE_DATE_EPOCH, when set to a plain number of seconds, caps the stored
// modification times, so that the same files make the same archive bytes
// whatever their time stamps on disk (reproducible builds).
std::optional<uint32_t> sourceDateEpoch() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text || std::strlen(text) > 10) return std::nullopt;
  uint64_t seconds = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    seconds = seconds * 10 + static_cast<uint64_t>(*c - '0');
  }
  return static_cast<uint32_t>(std::min<uint64_t>(seconds, UINT32_MAX));
}

void complain(const std::string& message) { std::fprintf(stderr, "harlo-archive: %s\n", message.c_str()); }

std::string entryName(const MemberStream* stream, int i) { return memberName(stream->archive, i); }

enum class Inflated { ok, notGzip, damaged, tooLarge };

// Reads entry i whole through the member stream. With `keep` null it only counts.
Inflated inflateEntry(MemberStream* stream, int i, std::vector<uint8_t>* keep, uint64_t& count) {
  switch (readMemberBytes(stream, i, kLargestExtract, keep, count)) {
    case MemberRead::notOpened: return Inflated::notGzip;
    case MemberRead::damaged: return Inflated::damaged;
    case MemberRead::tooLarge: return Inflated::tooLarge;
    case MemberRead::whole: break;
  }
  return Inflated::ok;
}

MemberStream* openForReading(const std::string& archive) {
  ArchiveOpen why;
  MemberStream* stream = openStream(archive.c_str(), &why);
  if (!stream) complain("cannot open " + archive + ": " + archiveOpenText(why));
  return stream;
}

// true when the player would show `bytes`, packed into a picture archive, as
// meant; otherwise says why (a warning, or with `strict` an error).
bool pictureShown(const std::string& file, const std::vector<uint8_t>& bytes, bool strict) {
  // The converted file is the BMP beside the original: a picture's own extension
  // becomes .bmp, and a file named without one keeps its name.
  std::filesystem::path converted(file);
  std::string extension = converted.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* picture : {".png", ".jpg", ".jpeg", ".gif", ".bmp"})
    if (extension == picture) converted.replace_extension(".bmp");
  const std::string problem = pictureProblemText(bytes.data(), bytes.size(), file, converted.string());
  if (problem.empty()) return true;
  std::fprintf(stderr, "harlo-archive: %s: %s %s\n", strict ? "error" : "warning", printable(file).c_str(),
               problem.c_str());
  return false;
}

bool pictureArchive(const std::string& archive) {
  const std::string name = std::filesystem::path(archive).filename().string();
  return name == "ga" || name == "fa";
}

int create(const std::string& archive, const std::vector<std::string>& files, bool strict) {
  std::vector<ArchiveMember> members;
  bool refused = false;
  std::set<std::string> names;
  uint64_t total = 1024;
  for (const std::string& file : files) {
    const std::string name = std::filesystem::path(file).filename().string();
    if (name.empty() || name == "." || name == "..") {
      complain(file + ": not a file name");
      return kExitFailed;
    }
    if (name.size() > kLongestName) {
      complain(printable(name) + ": name longer than 99 bytes");
      return kExitFailed;
    }
    if (!names.insert(name).second) {
      complain(printable(name) + ": two files of that name; the game would only ever see the first");
      return kExitFailed;
    }
    const std::string reason = tools::unreadableReason(file);
    std::vector<uint8_t> bytes;
    if (!reason.empty() || !readFile(file, bytes)) {
      complain("cannot read " + file + (reason.empty() ? "" : ": " + reason));
      return kExitFailed;
    }
    if (pictureArchive(archive) && !pictureShown(file, bytes, strict) && strict) refused = true;
    struct stat info {};
    uint32_t modified = ::stat(file.c_str(), &info) == 0 ? static_cast<uint32_t>(info.st_mtime) : 0;
    if (const std::optional<uint32_t> epoch = sourceDateEpoch()) modified = std::min(modified, *epoch);
    ArchiveMember member{name, gzipCompress(bytes, {.fileName = name, .modificationTime = modified}), modified};
    if (member.bytes.empty()) {
      complain("cannot compress " + file + ": out of memory");
      return kExitFailed;
    }
    total += 512 + (member.bytes.size() + 511) / 512 * 512;
    if (total > kLargestArchive) {
      complain(archive + ": would be larger than 2 GiB, which the player cannot read");
      return kExitFailed;
    }
    members.push_back(std::move(member));
  }
  if (refused) {
    complain("nothing written: --strict refuses the pictures above");
    return kExitFailed;
  }
  const std::vector<uint8_t> image = tarImage(members);
  if (!replaceFile(archive, image.data(), image.size())) {
    complain("cannot write " + archive + ": " + std::strerror(errno));
    return kExitFailed;
  }
  return kExitOk;
}

int list(const std::string& archive) {
  MemberStream* stream = openForReading(archive);
  if (!stream) return kExitFailed;
  for (int i = 0; i < memberCount(stream); ++i) {
    uint64_t count = 0;
    const Inflated inflated = inflateEntry(stream, i, nullptr, count);
    std::string size = std::to_string(count);
    if (inflated == Inflated::notGzip) size = "-";
    if (inflated == Inflated::damaged) size = "damaged";
    std::printf("%d\t%s\t%d\t%s\n", i, printable(entryName(stream, i)).c_str(), memberSize(stream->archive, i),
                size.c_str());
  }
  closeStream(stream);
  return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

// A name that stays inside the target folder: not empty, no slash, not . or ..
bool plainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

int extract(const std::string& archive, const std::string& folder, const std::vector<std::string>& wanted) {
  MemberStream* stream = openForReading(archive);
  if (!stream) return kExitFailed;
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    complain(folder + ": not a folder");
    closeStream(stream);
    return kExitFailed;
  }
  int status = kExitOk;
  std::vector<int> entries;
  if (wanted.empty()) {
    // Every name once, from its first entry, as the game finds it; the zero
    // blocks that end an archive have the empty name and are no members.
    for (int i = 0; i < memberCount(stream); ++i) {
      const std::string name = entryName(stream, i);
      if (name.empty()) continue;
      const int first = findMember(stream, name.c_str());
      if (first == i) {
        entries.push_back(i);
      } else {
        std::fprintf(stderr, "harlo-archive: skipping entry %d, %s: the game finds entry %d of that name\n", i,
                     printable(name).c_str(), first);
      }
    }
  } else {
    for (const std::string& name : wanted) {
      const int i = findMember(stream, name.c_str());
      if (i < 0) {
        complain(printable(name) + ": no such member in " + archive);
        status = kExitFailed;
      } else {
        entries.push_back(i);
      }
    }
  }
  for (const int i : entries) {
    const std::string name = entryName(stream, i);
    if (!plainFileName(name)) {
      complain("refusing entry " + std::to_string(i) + ", \"" + printable(name) +
               "\": not a plain file name, it would be written outside " + folder);
      status = kExitFailed;
      continue;
    }
    std::vector<uint8_t> bytes;
    uint64_t count = 0;
    const Inflated inflated = inflateEntry(stream, i, &bytes, count);
    const char* problem = inflated == Inflated::notGzip   ? "not a gzip member"
                          : inflated == Inflated::damaged ? "damaged (its data is broken or cut short); nothing written"
                          : inflated == Inflated::tooLarge ? "inflates to more than 1 GiB; nothing written"
                                                           : nullptr;
    if (problem) {
      complain(printable(name) + ": " + problem);
      status = kExitFailed;
      continue;
    }
    const std::string path = folder + "/" + name;
    if (!replaceFile(path, bytes.data(), bytes.size())) {
      complain("cannot write " + printable(path) + ": " + std::strerror(errno));
      status = kExitFailed;
    }
  }
  closeStream(stream);
  return status;
}

int usageError(const std::string& message) {
  complain(message);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

}  // namespace
}  // namespace harlo

int main(int argc, char** argv) {
  using namespace harlo;
  const tools::Arguments split = tools::splitArguments(argc, argv);
  const std::vector<std::string>& args = split.operands;
  bool strict = false;
  for (const std::string& option : split.options) {
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (option == "--version") {
      std::printf("harlo-archive %s\n", HARLO_VERSION);
      return kExitOk;
    }
    if (option != "--strict") return usageError("unknown option " + printable(option));
    strict = true;
  }
  if (args.empty()) return usageError("no command given");
  const std::string& command = args[0];
  if (command == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (strict && command != "create") return usageError("--strict belongs to create");
  if (command == "create") {
    if (args.size() < 3) return usageError("create needs an archive and at least one file");
    return create(args[1], {args.begin() + 2, args.end()}, strict);
  }
  if (command == "list") {
    if (args.size() != 2) return usageError("list needs exactly one archive");
    return list(args[1]);
  }
  if (command == "extract") {
    if (args.size() < 3) return usageError("extract needs an archive and a folder");
    return extract(args[1], args[2], {args.begin() + 3, args.end()});
  }
  return usageError("unknown command \"" + printable(command) + "\"");
}
