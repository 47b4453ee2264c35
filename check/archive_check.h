#pragma once
// The archives "ga", "fa" and "wa" against what the script names, read with the
// player's own archive index and member stream: members that are not there,
// members the player cannot show or play as meant (asked of the bitmap header
// reader, SDL's WAVE reader and the player's MIDI check), archives that are
// missing or stand beside the game under another name, and members nothing
// names, and pictures larger than the layer that shows them. Each member is
// looked into once, at the first line that names it; what is kept grows with
// the members, not with the lines that name them. A picture or face whose
// stored bytes an earlier check of the game saw is not inflated again
// (picture_verdicts.h).
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "check/diagnostics.h"
#include "check/picture_verdicts.h"
#include "script/commands.h"

namespace harlo {

struct MemberStream;

// How the script names an archive member.
enum class MemberUse {
  picture,  // frame, back, charl, charr, winkl, winkr: "ga"
  blink,    // the "w" picture that charl and charr name by themselves: "ga", optional
  face,     // "fa"
  wave,     // wave, wavel: "wa"
  music,    // midi: "wa"
};

struct MemberReference {
  std::string name;  // Shift-JIS, as in the script
  MemberUse use;
  const char* command;  // the command word that names it
  int32_t offset;       // where the name stands in the script
  MemberKind layer;     // what shows a picture or face (its size); none for sounds
};

// One archive of the game as the check sees it.
struct CheckedArchive {
  const char* name;               // "ga", "fa" or "wa"
  MemberStream* stream;           // nullptr when the player cannot open it
  ArchiveOpen opened;             // and why not
  std::vector<std::string> members;  // entry names, by index
  std::vector<bool> used;         // named by the script
  std::vector<bool> examined;     // its contents looked at
  std::vector<int32_t> widths;    // of a picture examined and found sound; 0 otherwise
  std::vector<int32_t> heights;
  std::vector<uint8_t> sizeTold;  // the layers (bits by MemberKind) told it does not fit
  int32_t firstOffset;            // where the script first names a member, -1 for nowhere
  std::string firstName;
};

struct ArchiveSet {
  CheckedArchive archives[3];
  int soundChecks;  // 0 not asked yet, 1 the sound layer answers, -1 it cannot
  PictureVerdicts verdicts;  // what earlier checks found of the pictures, by their bytes
};

// Opens the three archives of the working directory (the game folder), and
// the verdicts of its pictures that earlier checks kept.
void openArchives(ArchiveSet& set);
// Reports a member that is missing or cannot be shown or played as meant.
void checkMemberReference(CheckReport& report, ArchiveSet& set, const MemberReference& reference);
// Reports archives missing while the script names their members, notes the
// members nothing names, and closes the archives (keeping the verdicts).
void finishArchives(CheckReport& report, ArchiveSet& set);
// Files beside the game that look like one of its archives under a name the
// player does not open ("ga.tar", "GA").
void checkMisnamedArchives(CheckReport& report);

}  // namespace harlo
