#pragma once
// The check's reading of the script: the whole file once, top to bottom, with
// the engine's own readers (script_source, stepper, commands, flags), so that
// each '#' line, message block and choice block is taken exactly as the player
// takes it when it gets there. Reports what the player would ignore or cut, and
// collects every label and archive member the script names for the label and
// archive checks.
//
// The player's reading jumps; this one goes straight through, so it sees every
// line once whichever way the story goes. What depends on the way (flags, the
// text box as moved by earlier lines) is taken in file order.
#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostics.h"

namespace harlo {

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
  std::string command;  // the command word that names it
  int32_t line;
};

struct LabelReference {
  std::string name;
  std::string command;  // jamp, flagjamp, autojamp, or "choice"
  int32_t line;
};

struct ScriptReferences {
  std::vector<MemberReference> members;
  std::vector<LabelReference> labels;
};

// Reads the open script from its start; the position and the scene state are
// left as the reading left them.
void walkScript(CheckReport& report, ScriptReferences& references);

// The archive a use looks in: "ga", "fa" or "wa".
const char* archiveOf(MemberUse use);

}  // namespace harlo
