#pragma once
// The '#' command lines of the script.
//
// runCommand reads one command line (its '#' already read) and carries it out on
// the scene state, the flags or the script position. Unknown words, unknown
// argument words, unknown labels and malformed expressions are silent: the line
// is consumed and nothing changes. Numbers (wait, the text-box commands) read
// as a leading decimal number that saturates at the int32 ends; the text-box
// values are then kept within 0 to 999 and wait keeps the low 8 bits, so an
// overlong wait of 99999999999 reads as 2147483647 and gives -1 (no wait).
#include <array>
#include <cstdint>

#include "script/script_source.h"

namespace harlo {

// The words of the command language, in the order runCommand compares them
// (commandWordCount of them, from the one table that dispatches them).
constexpr int commandWordCount = 25;
extern const std::array<const char*, commandWordCount> commandWords;

// How many times each command word was carried out, indexed like commandWords.
// Unknown words (label among them) are not counted. It counts from the last
// resetCommandsRun across restarts and loads, so a run can show that every
// command of the language was met.
struct CommandsRun {
  int32_t counts[commandWordCount];
};
CommandsRun& commandsRun();
void resetCommandsRun();

// Room for a command word and for its argument: 99 bytes are kept of each.
constexpr int commandPartSize = 100;

// True when the stepper must stop so that the scene changes first (fade, mask).
bool runCommand();
// Reads the rest of a command line, its '#' just read, as runCommand does: the
// word, and the argument less a CR left at its end by a CR CR LF line end;
// gives their lengths as C strings.
CommandLineLengths readCommandParts(char (&word)[commandPartSize], char (&argument)[commandPartSize]);
// The work of flagjamp: "condition,label"; jumps when the condition holds.
void flagJump(const char* argument);
// Splits a flagjamp argument at its first comma into the condition and the label
// (99 bytes kept of each; the label is empty without a comma). True when it has
// a comma.
bool splitFlagJump(const char* argument, char (&condition)[commandPartSize], char (&label)[commandPartSize]);

// What a command's argument is, for tools that check a script: the player
// itself reads every argument as its command's work does, and these say how.
enum class ArgumentKind : uint8_t {
  name,        // the name of an archive member (`member` says of which kind)
  text,        // any text, taken whole (title)
  words,       // one of the command's argument words
  label,       // the name of a label
  flagChange,  // a flag expression that changes a flag
  flagTest,    // a flag expression that tests one
  number,      // a decimal number, kept within 0 to 999 (the text box)
  seconds,     // a decimal number of seconds, kept as a signed byte (wait)
};

// Which archive member a name argument names, and so the layer that shows it.
enum class MemberKind : uint8_t {
  none,
  frame,      // "ga", the 640 x 480 frame
  back,       // "ga", the 640 x 300 background
  character,  // "ga", one 320 x 300 half of the characters' layer (charl, charr, winkl, winkr)
  face,       // "fa", one 130 x 150 cell of the face strip
  wave,       // "wa"
  music,      // "wa", a MIDI piece
};

// One word an argument may be, with the value its command stores for it.
struct ArgumentWord {
  const char* word;
  int value;
};

struct CommandArguments {
  // One kind, or two (flagjamp: a condition, then after the first comma a label).
  ArgumentKind kinds[2];
  int count;
  MemberKind member;  // for a name
  // Arguments the player or the language gives a meaning of their own, taken as
  // meant whatever the kind: back "clear" and "black", charl and charr "clear",
  // midi "stop" (the layers' words), face "none" and wave "stop" (a name that is
  // no member says "no face" and "silence"), autojamp "off".
  const char* ownWords[2];
  const ArgumentWord* words;  // for words: wordCount of them
  int wordCount;
  bool emptyTaken;  // an empty argument does what it is meant to (fade, mask: a stop all the same)
  bool namesBlink;  // the name also names the blink picture, "w" and the name (charl, charr)
  bool jumps;       // the command moves the script position (jamp, flagjamp)
};

// The arguments of a command word, from the table that dispatches it; nullptr
// for a word that is no command (label among them).
const CommandArguments* commandArguments(const char* word);

// The most argument words a command of words has (mixkind's seven).
constexpr int mostArgumentWords = 7;

}  // namespace harlo
