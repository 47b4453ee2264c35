#pragma once
// The author's trace (harlo --trace): one line on standard error for each thing
// the player does that a game's author may need to see, such as a command carried
// out, a jump, a stop, a picture it could not find, a save or a load.
//
// Off unless the program turns it on. Every call site reads
//   if (tracing()) [[unlikely]] trace(...);
// so that with the trace off the cost is one load of a flag and one branch that
// is always taken the same way; no text is formatted.
//
// This is the lowest layer, so that the script, the scene, the sound and the
// saves can all report here without including anything above themselves. The
// text of a line is Shift-JIS (script words and names as they stand in the
// game); the sink writes it out as UTF-8.
#include <cstdio>

namespace harlo {

struct TraceSink {
  bool on;
  std::FILE* out;  // where lines go while on; not owned
};

// The one instance; read through tracing().
extern TraceSink traceSink;

inline bool tracing() { return traceSink.on; }

// Turns the trace on, writing to `out` (standard error when nullptr).
void startTrace(std::FILE* out = nullptr);
void stopTrace();
// Writes one line (a newline is added); does nothing while the trace is off.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace harlo
