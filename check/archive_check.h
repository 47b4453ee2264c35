#pragma once
// The archives "ga", "fa" and "wa" against what the script names, read with the
// player's own archive index and member stream: members that are not there,
// members the player cannot show or play as meant (asked of the bitmap header
// reader, SDL's WAVE reader and the player's MIDI check), archives that are
// missing or stand beside the game under another name, and members nothing
// names.
#include "check/diagnostics.h"
#include "check/script_walk.h"

namespace harlo {

// Works in the working directory (the game folder).
void checkArchives(CheckReport& report, const ScriptReferences& references);
// Files beside the game that look like one of its archives under a name the
// player does not open ("ga.tar", "GA").
void checkMisnamedArchives(CheckReport& report);

}  // namespace harlo
