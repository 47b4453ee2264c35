#pragma once
// The script's bytes as text: Shift-JIS (CP932) as the player draws it, a UTF-8
// file saved by mistake, and a "ta" that no longer matches the "text" beside it.
#include "check/diagnostics.h"

namespace harlo {

// The open script against CP932: one error for a UTF-8 script, else one per
// line that holds bytes that do not decode (the first ten, then a count).
// false for a UTF-8 script or a plain script saved as "ta", whose other
// findings would all be about text the author never wrote.
bool checkScriptEncoding(CheckReport& report);
// With both "ta" and "text" in the working directory: a warning when they say
// different things (the player reads "ta").
void checkStaleScript(CheckReport& report);

}  // namespace harlo
