#pragma once
// The script's lines of the author's trace (platform/core/trace.h): what the
// stepper and the commands carried out, each with its place in the script as
// FILE:LINE (the line of the plain script, "text" or the decoded "ta").
//
// Callers test tracing() first, so none of this runs while the trace is off.
#include <cstdint>

#include "platform/core/trace.h"

namespace harlo {

// One line prefixed with the place of byte `offset` of the script.
void traceAt(int32_t offset, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One line prefixed with the place the script is read at now.
void traceScript(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A command line just read (its LF consumed), before it is carried out.
void traceCommandLine(const char* word, const char* argument);
// A stop at the message block or the choice block whose '@' or '!' stands at
// `offset`, after the block was read.
void traceMessageStop(int32_t offset);
void traceChoiceStop(int32_t offset);
// A jump to `name`, made or not (no such label).
void traceJump(const char* name, int32_t labelOffset, bool found);

}  // namespace harlo
