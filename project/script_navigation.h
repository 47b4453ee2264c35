#pragma once
// What an editor asks about a script in UTF-8, answered with the engine's own
// readers: the label index (script/script_source.h, over the script encoded as
// the player reads it), the command table with what each command's argument
// is (script/commands.h: a new command completes and hovers as its row says)
// and the flag expressions (script/flags.h). Lines and
// columns count from 0, columns in UTF-16 units, as the Language Server
// Protocol does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

struct TextPlace {
  int32_t line = 0;
  int32_t column = 0;  // UTF-16 units
};

struct TextSpan {
  TextPlace start;
  TextPlace end;
};

// The text of line `line` (without its LF and CR), or "" past the end.
std::string_view lineOf(std::string_view text, int32_t line);
// UTF-16 units before byte `byte` of `line`, and the byte at `units` units.
int32_t utf16Units(std::string_view line, size_t byte);
size_t byteAtUnits(std::string_view line, int32_t units);

struct ScriptLabel {
  std::string name;  // UTF-8
  TextSpan span;     // of the name on its #label line
};
// The labels the player indexes, in file order (a name defined twice is there twice).
std::vector<ScriptLabel> scriptLabels(std::string_view text);

// The label a name at `place` jumps to, when the word there names one.
std::optional<ScriptLabel> labelAt(std::string_view text, TextPlace place);

enum class CompletionKind { commandWord, argumentWord, label, picture, face, sound };
struct Completion {
  std::string text;
  CompletionKind kind;
};
// What may be written at `place`: command words after a '#' at the start of a
// line, then what that command takes (its argument words, labels, or the
// member names given for pictures, faces and sounds); labels after the comma
// of a choice or a flagjamp.
struct MemberNames {
  std::vector<std::string> pictures, faces, sounds;
};
std::vector<Completion> completionsAt(std::string_view text, TextPlace place, const MemberNames& members);

// A flag under `place` (in #flag, #flagjamp or a choice's condition) and the
// lines that change it, for a hover: "" when there is no flag there.
std::string flagHoverAt(std::string_view text, TextPlace place);

}  // namespace harlo
