#pragma once
// The script's labels, from the engine's own label table: each jump, flagjamp,
// autojamp and choice against the labels there are, labels defined twice, and
// labels nothing jumps to.
#include "check/diagnostics.h"
#include "check/script_walk.h"

namespace harlo {

void checkLabels(CheckReport& report, const ScriptReferences& references);

}  // namespace harlo
