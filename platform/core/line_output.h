#pragma once
// Lines of text for a program that watches a path the user named: a regular
// file (appended to, made when missing), a named pipe (FIFO) or a local stream
// socket that a tool listens on.
//
// Nothing here may hold up the caller, which is the GUI thread: every write is
// non-blocking. A pipe with no reader yet, or whose reader went away, is opened
// again at the next line, so a tool may come and go while the game plays. What
// a slow reader has not taken waits in a bounded buffer; lines beyond it are
// dropped whole (counted), never cut, so that every line that arrives is one
// that was written. A write to a pipe or socket never raises SIGPIPE.
#include <cstdint>
#include <string>
#include <string_view>

namespace harlo {

// What the path turned out to be when it was opened.
enum class LineTarget : uint8_t { none, file, pipe, socket, device };

struct LineOutput {
  std::string path;
  LineTarget target = LineTarget::none;
  int descriptor = -1;
  std::string pending;       // bytes written by the caller and not yet taken
  uint64_t lines = 0;        // lines taken into the buffer
  uint64_t dropped = 0;      // lines lost: the buffer was full, nobody read, a write failed
  int lastError = 0;         // errno of the last write to a file that failed, 0 if none
};

// The most bytes kept waiting for a slow reader.
constexpr size_t lineOutputBuffer = 64 * 1024;

// Opens `path` for lines. false, with the reason in `error`, when it cannot be
// used at all (a folder, no permission, a missing folder above it); a pipe
// nobody reads yet is not a failure.
bool openLineOutput(LineOutput& output, const std::string& path, std::string& error);
// Writes `text` and a line feed. Line feeds and carriage returns in `text`
// become spaces, so that one call is always one line. true when the
// line was taken or is waiting; false when it was dropped.
bool writeLine(LineOutput& output, std::string_view text);
// Tries once more to hand on what waits (before closing).
void flushLineOutput(LineOutput& output);
void closeLineOutput(LineOutput& output);

}  // namespace harlo
