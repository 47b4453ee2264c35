#pragma once
// Places in the open script as the check names them: a finding is made at a
// byte offset of the decoded script, and named by its line and its column.
#include <cstdint>

namespace harlo {

// The offset of the first byte of the line that holds byte `offset`.
int32_t lineStartAt(int32_t offset);
// The column (1 for the first) of byte `offset` within its line, in characters
// as the line decodes from Shift-JIS (a double-byte character counts one, a CR
// none, as reads drop it).
int32_t scriptColumnAt(int32_t offset);
// Where the argument of the command line whose '#' stands at `hash` begins, as
// the command reader splits the line: after the word and the blanks that
// follow it (the line's end for a line without an argument).
int32_t commandArgumentAt(int32_t hash);

}  // namespace harlo
