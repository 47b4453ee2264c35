#pragma once
// The script engine (script/): owns, for the whole run, the script file and its
// label table (here), the flags (flags.h) and the scene state (scene_state.h);
// the stepper (stepper.h) and the commands (commands.h) move the story on. It
// calls only platform/core (files), so it runs without a window or a sound device.
//
// This header: the script file and its label index.
//
// The script is "ta" (every byte stored complemented) or, failing that, "text"
// (plain), read from the working directory a byte at a time with one byte of
// push-back; carriage returns are dropped. The label table indexes every
// "#label" line once at start-up; jumpToLabel is the one way to move to a label.
//
// The file is read whole into memory at start-up and decoded there; reading
// keeps the semantics of a byte stream (byte offsets, one byte of push-back, an
// end-of-file indicator that only repositioning clears). Positions are signed
// 32-bit, so at most 2147483647 bytes of a script are read; the rest is ignored.
// Label names compare on their first 99 bytes, case-sensitively; when two labels
// share a name every jump goes to the first in file order. The label index is
// hashed, so the scan is linear in the script and a jump does not grow with the
// number of labels.
#include <cstddef>
#include <cstdint>
#include <span>

namespace harlo {

// Starts the script engine: scene state to its start values, all flags 0, the
// persistent flags from "sag", the script opened and its labels indexed.
// False when neither "ta" nor "text" could be opened.
bool startScriptEngine();
// Releases the label table, closes the script and writes "sag" (how that ended
// is in persistentBlockWrites, script/flags.h).
void stopScriptEngine();

// How a script's bytes are stored: as they read ("text"), or every byte
// complemented ("ta").
enum class ScriptCoding { plain, complemented };
// Opens a script from its stored bytes and indexes its labels, as
// startScriptEngine does after finding the file; the scene state and the flags
// are left alone. For tools, tests and fuzzing.
void openScriptBytes(const uint8_t* data, size_t size, ScriptCoding coding);
// Releases the label table and closes the script without writing "sag".
void closeScript();

// Whether a script file is open.
bool scriptOpen();
// Whether the script came from "ta".
bool scriptComplemented();

// The next decoded byte 0..255, or -1 at the end of the file.
int readScriptByte();
// Pushes one byte back; -1 has no effect.
void unreadScriptByte(int byte);
// The stored bytes from the current position to the end, for loops that read
// many: none while a byte is pushed back. Taking n of them that hold no CR
// reads them exactly as n calls of readScriptByte would (the same bytes, the
// same position and count of reads).
struct ScriptBytes {
  const uint8_t* bytes;
  size_t size;
};
ScriptBytes scriptBytesAhead();
void takeScriptBytes(size_t n);

// Reads on, as readScriptByte does, up to and including the next LF or the end.
void skipRestOfLine();
// Reads the rest of a line whose '#' was just read into a command word and an
// argument, both NUL-terminated and cut to their sizes; gives their lengths as
// C strings (up to a NUL byte that the line may hold).
struct CommandLineLengths {
  int word;
  int argument;
};
CommandLineLengths readCommandLine(char* word, int wordSize, char* argument, int argumentSize);
// The same, one readScriptByte at a time: what readCommandLine does for a line
// it cannot take in place (a CR, a NUL, a pushed-back byte or the end of the
// file on the way), and the reference it is tested against.
CommandLineLengths readCommandLineByteByByte(char* word, int wordSize, char* argument, int argumentSize);

// True when the row was added, false when memory ran out.
bool addLabel(const char* name, int32_t offset);
// Moves to the first label of that name; an unknown name changes nothing.
void jumpToLabel(const char* name);
// Moves to label i of the index (0 to labelCount() - 1) as a jump to it does:
// for a label chosen by its place, which a name defined twice would not find.
void jumpToLabelAt(int i);
// Labels indexed, and the offset of label i (for tools and tests).
int labelCount();
const char* labelName(int i);
int32_t labelOffset(int i);

// The current byte offset of the script (what a save slot stores); 0 when no
// script is open.
int32_t scriptPosition();
// Moves to a byte offset (a restart, a load) and clears the end-of-file indicator.
void setScriptPosition(int32_t offset);
// The end-of-file indicator: set by a read that found no byte; true as well
// while no script is open.
bool scriptAtEnd();

// The name of the open script file, "ta" or "text"; "" when none is open.
const char* scriptFileName();
// The open script as reads see it, decoded, carriage returns still in place.
std::span<const uint8_t> scriptText();
// The line (1 for the first) that holds byte `offset` of the decoded script,
// counting LFs before it; an offset at or past the end counts the whole text.
// The first call after an open indexes the line ends (for the trace and the
// check; the player itself never asks).
int32_t scriptLineAt(int32_t offset);

// Running totals of stream reads and of jumps made, never reset: the stepper
// bounds the work of one step by their growth.
uint64_t scriptReadCount();
uint64_t scriptJumpCount();
// The three at once, as the stepper asks for them before each line.
struct ScriptProgress {
  bool atEnd;  // scriptAtEnd()
  uint64_t reads;
  uint64_t jumps;
};
ScriptProgress scriptProgress();

}  // namespace harlo
