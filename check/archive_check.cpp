/*
 * Compares the members a script names with the archives in the working directory and adds what is
 * wrong to a report. All state between calls lives in the ArchiveSet: openArchives must fill it
 * first, checkMemberReference then takes one reference at a time and marks what it has met, and
 * finishArchives reads those marks before it closes the streams. Within a member, reading comes
 * first, then a check of the contents by kind, then the size against the layer that shows it. The
 * search for misnamed archives stands apart and needs no ArchiveSet.
 */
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
#include "check/picture_verdicts.h"
#include "gfx/bitmap_header.h"
#include "scene/presenter_resources.h"
#include "platform/audio/midi_check.h"
#include "platform/core/midi_file.h"
#include "platform/audio/sound_checks.h"
#include "script/script_source.h"
#include "sound/member_image.h"

namespace harlo {
namespace {

// The order counts: openArchives gives entry k this name, so "ga" is at index 0, the one
// archiveFor falls back on.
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

// The size a sound picture's header gives.
struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;
};

// Fewer bytes than the two headers need give 0 x 0, which checkPictureSize takes as "size not
// known" and passes over.
PictureSize pictureSize(const std::vector<uint8_t>& head) {
  if (head.size() < static_cast<size_t>(bitmapHeadersSize)) return {};
  uint8_t file[bitmapFileHeaderSize];
  uint8_t info[bitmapInfoHeaderSize];
  std::memcpy(file, head.data(), sizeof file);
  std::memcpy(info, head.data() + sizeof file, sizeof info);
  const BitmapHeader header = readBitmapHeader(file, info);
  return {header.width, header.height};
}

// What keeps the player from reading a member whole; "" when nothing.
std::string readProblem(MemberRead read) {
  // Each text carries on a sentence that the caller began with the kind, name and archive of the
  // member, so it starts with a verb.
  switch (read) {
    case MemberRead::notOpened:
      return "is not a gzip member, so the player cannot open it; pack the archive with harlo-archive create";
    case MemberRead::damaged: return "is damaged: its compressed data is broken or cut short";
    case MemberRead::tooLarge: return "inflates to more than 64 MiB, more than the player takes";
    case MemberRead::whole: break;
  }
  return "";
}

// What keeps the player from showing a picture as meant; "" when nothing. Its
// size goes to `size`. The verdict's first bytes are all the finding reads of
// the picture, the rest counting by its size alone.
std::string pictureProblem(const PictureVerdict& verdict, const std::string& name, PictureSize& size) {
  if (verdict.read != MemberRead::whole) return readProblem(verdict.read);
  std::string problem = pictureProblemText(verdict.head.data(), verdict.size, name, name);
  // The size is set only for a picture without a problem, so one reported as bad does not get a
  // size warning as well.
  if (problem.empty()) size = pictureSize(verdict.head);
  return problem;
}

// What keeps the player from playing a wave or MIDI piece as meant; "" when nothing.
std::string soundProblem(MemberStream* stream, int i, MemberUse use) {
  std::vector<uint8_t> bytes;
  uint64_t count = 0;
  // The member is inflated whole into memory, up to memberImageLimit, since both checks below need
  // all its bytes.
  const MemberRead read = readMemberBytes(stream, i, memberImageLimit, &bytes, count);
  if (read != MemberRead::whole) return readProblem(read);
  if (use == MemberUse::wave) {
    std::string why;
    if (waveAcceptable(bytes.data(), bytes.size(), why)) return "";
    return "does not play: " + why;
  }
  // The MIDI check has two steps. Reading the file here can name a fault and its byte;
  // midiAccepted then catches a piece that reads without fault but is still refused, for which
  // only a general reason can be given.
  const MidiFileSummary summary = readMidiFile(bytes.data(), bytes.size());
  if (summary.fault != MidiFault::none)
    return std::string("does not pass the player's MIDI check (") + midiFaultName(summary.fault) + ", at byte " +
           std::to_string(summary.faultOffset) + "): it stays silent";
  if (midiAccepted(bytes.data(), bytes.size())) return "";
  return "does not pass the player's MIDI check (FluidSynth does not start it, or it holds no notes to play): "
         "it stays silent";
}

// A hint for a name that is not in the archive: the member of that name with
// an extension, or the nearest name.
std::string missingHint(const std::string& name, const std::vector<std::string>& members) {
  // The character after the shared start must be a dot: "title" finds "title.bmp" but not
  // "title2.bmp". The first such member in archive order wins, and only without one is the nearest
  // spelling looked for.
  for (const std::string& member : members)
    if (member.size() > name.size() && member.compare(0, name.size(), name) == 0 && member[name.size()] == '.')
      return "; the archive has " + inQuotes(member) + ", and the script must name a member in full";
  const std::string near = closestName(name, members);
  return near.empty() ? "" : "; did you mean " + inQuotes(near) + "?";
}

// The layer a picture is drawn into, and what the player does with what lies
// beyond it.
struct Layer {
  const char* what;
  int width;
  int height;
  const char* beyond;
};

// A kind without a layer here, as for sounds, gets 0 x 0, which checkPictureSize reads as no
// limit. The text in `beyond` is added straight after the size, so it brings its own semicolon.
Layer layerOf(MemberKind kind) {
  switch (kind) {
    case MemberKind::frame: return {"the frame", screenWidth, screenHeight, ""};
    case MemberKind::back: return {"a background", screenWidth, upperHeight, ""};
    case MemberKind::character:
      return {"a character's half of the picture", halfWidth, upperHeight,
              "; a left character wider than that also draws over the right one's half"};
    case MemberKind::face:
      return {"a face's cell", faceWidth, faceHeight,
              "; a wider one also runs on into the cells of the faces after it in fa"};
    default: return {"", 0, 0, ""};
  }
}

// Warns once for each pair of member and layer, so a picture used in two layers can be told of
// twice, but not once per script line. The layer's number picks the bit: number 2 gives 4,
// sizeTold goes from 0 to 4, and the next reference with that layer returns early. Eight layers
// fit; a number of 8 or more would lose its bit in the cast.
void checkPictureSize(CheckReport& report, CheckedArchive& archive, size_t at, const MemberReference& reference) {
  const Layer layer = layerOf(reference.layer);
  const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(reference.layer));
  const int32_t width = archive.widths[at], height = archive.heights[at];
  // A width of 0 means that the member is a sound, was not looked into or had a problem. A picture
  // exactly as large as the layer fits; being over in one direction is enough for the warning.
  if (layer.width == 0 || width == 0 || (archive.sizeTold[at] & bit) ||
      (width <= layer.width && height <= layer.height))
    return;
  archive.sizeTold[at] |= bit;
  const std::string size = std::to_string(layer.width) + " x " + std::to_string(layer.height);
  addScriptFinding(report, reference.offset, Severity::warning, "picture-size",
                   std::string(kindOf(reference.use)) + " " + inQuotes(reference.name) + " (#" + reference.command +
                       ") is " + std::to_string(width) + " x " + std::to_string(height) + ", larger than " +
                       layer.what + " (" + size + "): the player shows only its top-left " + size + layer.beyond);
}

bool regularFile(const char* name) {
  std::error_code error;
  // With the error argument, a file that is missing or cannot be queried counts as false instead
  // of throwing.
  return std::filesystem::is_regular_file(name, error);
}

// The names must match those in archiveNames, because archiveFor compares the two as text.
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
  // The mark may stand anywhere in the rest, so "gz" covers ".tar.gz" and ".tgz" alike. The single
  // letter of ".z" counts only at the end. The marks are lower case, so the caller must pass
  // folded text.
  for (const char* mark : {"gz", "xz", "bz2", "zst", "lz"})
    if (rest.find(mark) != std::string::npos) return true;
  return rest.size() >= 2 && rest.compare(rest.size() - 2, 2, ".z") == 0;
}

std::string lower(const std::string& text) {
  std::string out = text;
  // tolower is undefined for negative values other than EOF, which bytes from 0x80 up would give
  // where char is signed; hence the cast through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void openArchives(ArchiveSet& set) {
  set.soundChecks = 0;
  openPictureVerdicts(set.verdicts);
  for (int k = 0; k < 3; ++k) {
    CheckedArchive& archive = set.archives[k];
    // The -1 is firstOffset, "not named yet"; a 0 there would look like a reference at the start
    // of the script.
    archive = CheckedArchive{archiveNames[k], nullptr, ArchiveOpen::missing, {}, {}, {}, {}, {}, {}, -1, {}};
    archive.stream = openStream(archive.name, &archive.opened);
    if (!archive.stream) continue;
    // Names are added in index order, so the index findMember returns also fits `members` and the
    // arrays sized after it below.
    for (int i = 0; i < memberCount(archive.stream); ++i) archive.members.push_back(entryName(archive.stream, i));
    archive.used.assign(archive.members.size(), false);
    archive.examined.assign(archive.members.size(), false);
    archive.widths.assign(archive.members.size(), 0);
    archive.heights.assign(archive.members.size(), 0);
    archive.sizeTold.assign(archive.members.size(), 0);
    // "wa" holds sounds, which have no picture verdicts.
    if (std::strcmp(archive.name, "wa") != 0) keyPictureMembers(set.verdicts, archive.name, archive.stream);
  }
}

void checkMemberReference(CheckReport& report, ArchiveSet& set, const MemberReference& reference) {
  CheckedArchive& archive = archiveFor(set, reference.use);
  // Noted before the test for a stream, because finishArchives needs the place and name just when
  // the archive did not open. A blink picture is optional and so does not make an archive
  // required.
  if (reference.use != MemberUse::blink && archive.firstOffset < 0) {
    archive.firstOffset = reference.offset;
    archive.firstName = reference.name;
  }
  // An archive that did not open is reported once, in finishArchives, instead of at each
  // reference.
  if (!archive.stream) return;
  const int i = findMember(archive.stream, reference.name.c_str());
  if (i < 0) {
    // A character without a blink picture simply does not blink.
    if (reference.use != MemberUse::blink)
      addScriptFinding(report, reference.offset, Severity::error, "missing-member",
                          std::string(kindOf(reference.use)) + " " + inQuotes(reference.name) + " (#" +
                              reference.command + ") is not in " + archive.name +
                              missingHint(reference.name, archive.members));
    return;
  }
  const size_t at = static_cast<size_t>(i);
  archive.used[at] = true;
  // The contents were reported on at the first reference, but this one may use another layer, so
  // the size is still checked.
  if (archive.examined[at]) return checkPictureSize(report, archive, at, reference);
  archive.examined[at] = true;
  const bool sound = reference.use == MemberUse::wave || reference.use == MemberUse::music;
  // The sound layer is asked only when the first sound member is found, and the answer is kept in
  // the set, so the note below appears at most once.
  if (sound && set.soundChecks == 0) {
    std::string why;
    set.soundChecks = soundChecksAvailable(why) ? 1 : -1;
    if (set.soundChecks < 0)
      addDiagnostic(report, gamePath(report, "wa"), 0, Severity::note, "sounds-unchecked",
                    "waves and MIDI pieces are not looked into: " + why);
  }
  if (sound && set.soundChecks < 0) return;
  PictureSize size;
  // `size` stays 0 x 0 for a sound, which keeps the size check at the end from saying anything
  // about it.
  const std::string problem =
      sound ? soundProblem(archive.stream, i, reference.use)
            : pictureProblem(pictureVerdict(set.verdicts, archive.name, archive.stream, i), archive.members[at], size);
  archive.widths[at] = size.width;
  archive.heights[at] = size.height;
  if (!problem.empty())
    addScriptFinding(report, reference.offset, Severity::error, "bad-member",
                     std::string(kindOf(reference.use)) + " " + inQuotes(reference.name) + " in " + archive.name + " " +
                         problem);
  checkPictureSize(report, archive, at, reference);
}

void finishArchives(CheckReport& report, ArchiveSet& set) {
  for (CheckedArchive& archive : set.archives) {
    if (!archive.stream) {
      // An archive that the script does not need may be absent without a finding.
      if (archive.firstOffset < 0) continue;
      const std::string why = archive.opened == ArchiveOpen::missing
                                  ? std::string("there is no archive ") + archive.name + " that the player can open"
                                  : std::string("the player cannot open the archive ") + archive.name + " (" +
                                        archiveOpenText(archive.opened) + ")";
      addScriptFinding(report, archive.firstOffset, Severity::error, "missing-archive",
                       std::string("the script names ") + contents(archive.name) + " (the first here: " +
                           inQuotes(archive.firstName) + "), but " + why + ": it shows or plays none of them");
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
    // Cleared so that the set does not keep a pointer to a closed stream.
    archive.stream = nullptr;
  }
  closePictureVerdicts(set.verdicts);
}

void checkMisnamedArchives(CheckReport& report) {
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".", error))
    if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string folded = lower(name);
    // The base ends at the first dot: "GA.tar.gz" folds to "ga.tar.gz", with base "ga" and rest
    // ".tar.gz". A name without a dot is all base, so "GA" matches too, with an empty rest.
    const std::string base = folded.substr(0, folded.find('.'));
    for (const char* archive : archiveNames) {
      if (name == archive || base != archive) continue;
      const std::string rest = folded.substr(base.size());
      std::string advice;
      // The order of the cases matters: renaming is advised only when no file has the right name
      // yet and the name does not point to a compressed tar, which would not open under the right
      // name either.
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
