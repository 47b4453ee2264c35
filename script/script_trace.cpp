/*
 * Turns commands, stops and jumps into trace lines that show their place in the script. The
 * variadic entry points pass their arguments to one formatter, which puts the place in front and
 * hands the line to trace. A jump goes to trace directly, because its place is the target's and
 * belongs inside the text.
 */
#include "script/script_trace.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "script/commands.h"
#include "script/scene_state.h"
#include "script/script_source.h"

namespace harlo {
namespace {

std::string place(int32_t offset) {
  return std::string(scriptFileName()) + ":" + std::to_string(scriptLineAt(offset < 0 ? 0 : offset));
}

// Text beyond 767 bytes is cut; the place is added afterwards and takes none of that room.
void traceLineAt(int32_t offset, const char* format, va_list arguments) {
  char text[768];
  std::vsnprintf(text, sizeof text, format, arguments);
  trace("%s: %s", place(offset).c_str(), text);
}

bool knownCommand(const char* word) {
  for (const char* known : commandWords)
    if (std::strcmp(word, known) == 0) return true;
  return false;
}

}  // namespace

void traceAt(int32_t offset, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  traceLineAt(offset, format, arguments);
  va_end(arguments);
}

void traceScript(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  traceLineAt(scriptPosition(), format, arguments);
  va_end(arguments);
}

void traceCommandLine(const char* word, const char* argument) {
  // The line's LF has been read: the byte before the position is on the line.
  const int32_t at = scriptPosition() - 1;
  const char* space = *argument ? " " : "";
  // The label word is accepted apart from commandWords, so it is never reported as no command.
  if (std::strcmp(word, "fade") == 0 || std::strcmp(word, "mask") == 0)
    traceAt(at, "#%s%s%s: a stop, the scene changes first", word, space, argument);
  else if (std::strcmp(word, "label") == 0 || knownCommand(word))
    traceAt(at, "#%s%s%s", word, space, argument);
  else
    traceAt(at, "#%s%s%s: not a command, nothing happens", word, space, argument);
}

void traceMessageStop(int32_t offset) {
  const int rows = getMessageCount();
  const char* first = rows > 0 ? getMessageLine(0) : "";
  traceAt(offset, "stop: message of %d row%s: %s", rows, rows == 1 ? "" : "s", first);
}

void traceChoiceStop(int32_t offset) {
  // A choice whose condition failed was not counted, so only those on offer are joined, as in "Yes
  // / No".
  std::string list;
  for (int i = 0; i < getChoiceCount(); ++i) {
    if (i > 0) list += " / ";
    list += getChoiceText(i);
  }
  traceAt(offset, "stop: choice of %d: %s", getChoiceCount(), list.c_str());
}

void traceJump(const char* name, int32_t labelOffset, bool found) {
  if (found)
    trace("jump to label %s at %s", name, place(labelOffset - 1).c_str());
  else
    trace("jump to label %s: no such label, reading goes on", name);
}

}  // namespace harlo
