#pragma once
// The check's reading of the script: the whole file once, top to bottom, with
// the engine's own readers (script_source, stepper, commands, flags), so that
// each '#' line, message block and choice block is taken exactly as the player
// takes it when it gets there. Reports what the player would ignore or cut, and
// hands every label and archive member the script names to the label and
// archive checks.
//
// The player's reading jumps; this one goes straight through, so it sees every
// line once whichever way the story goes. What depends on the way (flags, the
// text box as moved by earlier lines) is taken in file order.
#include "check/archive_check.h"
#include "check/diagnostics.h"
#include "check/label_check.h"

namespace harlo {

// Reads the open script from its start, checking each label and member it names
// as it meets it; the position and the scene state are left as the reading
// left them.
void walkScript(CheckReport& report, LabelIndex& labels, ArchiveSet& archives);

}  // namespace harlo
