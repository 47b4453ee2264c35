#pragma once
// What the check found of the pictures and faces of a game, kept by their
// stored bytes, so that a check after a change inflates only the members whose
// bytes changed.
//
// Everything the check says of a picture member follows from three facts: how
// inflating it ended, how many bytes it inflated to, and its first 54 bytes
// (the BMP headers; a PNG, JPEG or GIF mark). A verdict is those facts, and
// the findings are made from it by the same code whether it was just read or
// kept, so a kept verdict gives the same findings, word for word.
//
// A verdict is kept under its member's key: the length the tar header gives
// the member and the SHA-256 of the bytes the archive holds within that
// length, which are all the member stream reads of it. Names, positions and
// times play no part: a member whose bytes changed in any way has another key
// and is inflated again.
//
// The verdicts live in the game folder's ".harlo-check.json", which the check
// reads and rewrites only when it is there: harlo-make puts an empty one in
// every game folder it makes, and a plain game folder is checked as ever,
// with nothing written. The file is outside input: one that cannot be read,
// is not what this player wrote (another version, a broken or cut-short
// file, values that no member can have) is taken as empty, and replaced by
// the verdicts of this check. It holds the verdicts of the members the
// archives hold now, whether the script names them or not; it is rewritten
// when they change, and never flushed to the disk: a lost file only costs the
// next check its time.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/member_bytes.h"

namespace harlo {

struct MemberStream;

constexpr const char* verdictFileName = ".harlo-check.json";

// A picture member by its stored bytes.
struct StoredMemberKey {
  uint64_t length = 0;               // the tar header's size of the member
  std::array<uint8_t, 32> digest{};  // SHA-256 of the bytes within it
  auto operator<=>(const StoredMemberKey&) const = default;
};

// What inflating a picture member gave.
struct PictureVerdict {
  MemberRead read = MemberRead::notOpened;
  uint64_t size = 0;          // the bytes it inflated to, when read whole
  std::vector<uint8_t> head;  // its first min(size, 54) bytes, when read whole
  bool operator==(const PictureVerdict&) const = default;
};

struct PictureVerdicts {
  bool kept = false;                                // the game folder keeps verdicts
  std::map<StoredMemberKey, PictureVerdict> known;  // from the file
  std::map<StoredMemberKey, PictureVerdict> found;  // found by inflating in this check
  // The keys of the named members of each archive ("ga", "fa"), by entry.
  std::map<std::string, std::unordered_map<int, StoredMemberKey>> keys;
};

// Reads the working directory's verdict file, when there is one.
void openPictureVerdicts(PictureVerdicts& verdicts);
// Takes the keys of every named member of the archive `name`, on several
// threads: a check that keeps verdicts asks for most of them, and hashing is
// most of what it costs once the pictures are known.
void keyPictureMembers(PictureVerdicts& verdicts, const char* name, MemberStream* stream);
// The verdict of entry i of the archive `name` open in `stream`: kept, or
// found by inflating the member.
PictureVerdict pictureVerdict(PictureVerdicts& verdicts, const char* name, MemberStream* stream, int i);
// Rewrites the verdict file with the verdicts of the archives' members, kept
// or found, when they differ from what it held. A member the script no longer
// names keeps its verdict for as long as it is in its archive.
void closePictureVerdicts(PictureVerdicts& verdicts);

// The verdicts of a verdict file's bytes: none unless all of it is what this
// player writes. And the bytes it writes for `verdicts`.
std::map<StoredMemberKey, PictureVerdict> readVerdictFile(const std::vector<uint8_t>& bytes);
std::string verdictFileText(const std::map<StoredMemberKey, PictureVerdict>& verdicts);

// Puts an empty verdict file into `gameFolder` unless one is there, so that
// the checks of that game keep their verdicts; false when it cannot be written.
bool startPictureVerdicts(const std::string& gameFolder);

}  // namespace harlo
