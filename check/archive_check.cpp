#include "check/archive_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/member_bytes.h"
#include "archive/member_stream.h"
#include "check/suggestions.h"
#include "check/picture_problem.h"
#include "platform/audio/midi_check.h"
#include "platform/core/midi_file.h"
#include "platform/audio/sound_checks.h"
#include "script/script_source.h"
#include "sound/member_image.h"

namespace harlo {
namespace {

constexpr const char* archiveNames[] = {"ga", "fa", "wa"};

const char* contents(const char* archive) {
  if (std::strcmp(archive, "ga") == 0) return "pictures";
  if (std::strcmp(archive, "fa") == 0) return "faces";
  return "waves and MIDI pieces";
}

const char* kindOf(MemberUse use) {
  switch (use) {
    case MemberUse::picture:
    case MemberUse::blink: return "picture";
    case MemberUse::face: return "face";
    case MemberUse::wave: return "wave";
    case MemberUse::music: return "MIDI piece";
  }
  return "member";
}

std::string entryName(const MemberStream* stream, int i) { return memberName(stream->archive, i); }

// What keeps the player from showing or playing entry i as meant; "" when nothing.
std::string memberProblem(MemberStream* stream, int i, MemberUse use, const std::string& name) {
  std::vector<uint8_t> bytes;
  uint64_t count = 0;
  switch (readMemberBytes(stream, i, memberImageLimit, &bytes, count)) {
    case MemberRead::notOpened:
      return "is not a gzip member, so the player cannot open it; pack the archive with harlo-archive create";
    case MemberRead::damaged: return "is damaged: its compressed data is broken or cut short";
    case MemberRead::tooLarge: return "inflates to more than 64 MiB, more than the player takes";
    case MemberRead::whole: break;
  }
  switch (use) {
    case MemberUse::picture:
    case MemberUse::blink:
    case MemberUse::face: return pictureProblemText(bytes.data(), bytes.size(), name, name);
    case MemberUse::wave: {
      std::string why;
      if (waveAcceptable(bytes.data(), bytes.size(), why)) return "";
      return "does not play: " + why;
    }
    case MemberUse::music: {
      const MidiFileSummary summary = readMidiFile(bytes.data(), bytes.size());
      if (summary.fault != MidiFault::none)
        return std::string("does not pass the player's MIDI check (") + midiFaultName(summary.fault) + ", at byte " +
               std::to_string(summary.faultOffset) + "): it stays silent";
      if (midiAccepted(bytes.data(), bytes.size())) return "";
      return "does not pass the player's MIDI check (FluidSynth does not start it, or it holds no notes to play): "
             "it stays silent";
    }
  }
  return "";
}

// A hint for a name that is not in the archive: the member of that name with
// an extension, or the nearest name.
std::string missingHint(const std::string& name, const std::vector<std::string>& members) {
  for (const std::string& member : members)
    if (member.size() > name.size() && member.compare(0, name.size(), name) == 0 && member[name.size()] == '.')
      return "; the archive has " + inQuotes(member) + ", and the script must name a member in full";
  const std::string near = closestName(name, members);
  return near.empty() ? "" : "; did you mean " + inQuotes(near) + "?";
}

bool regularFile(const char* name) {
  std::error_code error;
  return std::filesystem::is_regular_file(name, error);
}

const char* archiveOf(MemberUse use) {
  switch (use) {
    case MemberUse::picture:
    case MemberUse::blink: return "ga";
    case MemberUse::face: return "fa";
    case MemberUse::wave:
    case MemberUse::music: return "wa";
  }
  return "ga";
}

CheckedArchive& archiveFor(ArchiveSet& set, MemberUse use) {
  for (CheckedArchive& archive : set.archives)
    if (std::strcmp(archive.name, archiveOf(use)) == 0) return archive;
  return set.archives[0];
}

// The end of a file name that says the file is compressed whole (".tar.gz", ".tgz", ".xz").
bool compressedName(const std::string& rest) {
  for (const char* mark : {"gz", "xz", "bz2", "zst", "lz"})
    if (rest.find(mark) != std::string::npos) return true;
  return rest.size() >= 2 && rest.compare(rest.size() - 2, 2, ".z") == 0;
}

std::string lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void openArchives(ArchiveSet& set) {
  set.soundChecks = 0;
  for (int k = 0; k < 3; ++k) {
    CheckedArchive& archive = set.archives[k];
    archive = CheckedArchive{archiveNames[k], nullptr, {}, {}, {}, -1, {}};
    archive.stream = regularFile(archive.name) ? openStream(archive.name) : nullptr;
    if (!archive.stream) continue;
    for (int i = 0; i < memberCount(archive.stream); ++i) archive.members.push_back(entryName(archive.stream, i));
    archive.used.assign(archive.members.size(), false);
    archive.examined.assign(archive.members.size(), false);
  }
}

void checkMemberReference(CheckReport& report, ArchiveSet& set, const MemberReference& reference) {
  CheckedArchive& archive = archiveFor(set, reference.use);
  if (reference.use != MemberUse::blink && archive.firstOffset < 0) {
    archive.firstOffset = reference.offset;
    archive.firstName = reference.name;
  }
  if (!archive.stream) return;
  const int i = findMember(archive.stream, reference.name.c_str());
  if (i < 0) {
    // A character without a blink picture simply does not blink.
    if (reference.use != MemberUse::blink)
      addScriptDiagnostic(report, scriptLineAt(reference.offset), Severity::error, "missing-member",
                          std::string(kindOf(reference.use)) + " " + inQuotes(reference.name) + " (#" +
                              reference.command + ") is not in " + archive.name +
                              missingHint(reference.name, archive.members));
    return;
  }
  const size_t at = static_cast<size_t>(i);
  archive.used[at] = true;
  if (archive.examined[at]) return;
  archive.examined[at] = true;
  const bool sound = reference.use == MemberUse::wave || reference.use == MemberUse::music;
  if (sound && set.soundChecks == 0) {
    std::string why;
    set.soundChecks = soundChecksAvailable(why) ? 1 : -1;
    if (set.soundChecks < 0)
      addDiagnostic(report, gamePath(report, "wa"), 0, Severity::note, "sounds-unchecked",
                    "waves and MIDI pieces are not looked into: " + why);
  }
  if (sound && set.soundChecks < 0) return;
  const std::string problem = memberProblem(archive.stream, i, reference.use, archive.members[at]);
  if (!problem.empty())
    addScriptDiagnostic(report, scriptLineAt(reference.offset), Severity::error, "bad-member",
                        std::string(kindOf(reference.use)) + " " + inQuotes(reference.name) + " in " + archive.name +
                            " " + problem);
}

void finishArchives(CheckReport& report, ArchiveSet& set) {
  for (CheckedArchive& archive : set.archives) {
    if (!archive.stream) {
      if (archive.firstOffset >= 0)
        addScriptDiagnostic(report, scriptLineAt(archive.firstOffset), Severity::warning, "missing-archive",
                            std::string("the script names ") + contents(archive.name) + " (the first here: " +
                                inQuotes(archive.firstName) + "), but there is no archive " + archive.name +
                                " that the player can open: it shows or plays none of them");
      continue;
    }
    for (size_t i = 0; i < archive.members.size(); ++i) {
      // The empty names are the zero blocks that end a tar file; a later entry
      // of a name is never found.
      if (archive.used[i] || archive.members[i].empty() ||
          findMember(archive.stream, archive.members[i].c_str()) != static_cast<int>(i))
        continue;
      addDiagnostic(report, gamePath(report, archive.name), 0, Severity::note, "unused-member",
                    "nothing in the script names the member " + inQuotes(archive.members[i]));
    }
    closeStream(archive.stream);
    archive.stream = nullptr;
  }
}

void checkMisnamedArchives(CheckReport& report) {
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".", error))
    if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string folded = lower(name);
    const std::string base = folded.substr(0, folded.find('.'));
    for (const char* archive : archiveNames) {
      if (name == archive || base != archive) continue;
      const std::string rest = folded.substr(base.size());
      std::string advice;
      if (regularFile(archive))
        advice = std::string("; the player reads ") + archive + ", and this file is never read";
      else if (compressedName(rest))
        advice = std::string(": a compressed tar file is not an archive the player reads (an archive is a plain tar "
                             "file whose members are each gzip-compressed); make it with harlo-archive create ") +
                 archive + " FILE...";
      else
        advice = std::string(": rename it (mv ") + name + " " + archive + ")";
      addDiagnostic(report, gamePath(report, name), 0, Severity::warning, "misnamed-archive",
                    std::string("this looks like the archive ") + archive +
                        ", but the player opens only a file named exactly " + archive + advice);
    }
  }
}

}  // namespace harlo
