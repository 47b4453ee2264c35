#pragma once
// The text of a stop as it leaves the player for people and their tools: in
// UTF-8, decoded from the engine's Shift-JIS (platform/core/text_decoding.h).
//
//   clipboard   the rows as the game wrote them, one under the other ("\n"),
//               without the empty row a block's closing "." leaves
//   line        one line (--text-out): the rows run on, as Japanese runs on
//               across a line break, with a space only where two rows meet
//               between Latin letters or digits; a choice list's texts are
//               separated by tabs
//   spoken      the line without the brackets around speech and titles
//               (「」『』（）and the like), which a voice would read out as
//               symbols, and with each run of spaces, full-width ones too, as
//               one space; a choice list is "選択肢。" and then each choice
//               followed by "。"
#include <string>
#include <vector>

#include "shell/reader/message_stop.h"

namespace harlo {

struct HistoryPage;

// The rows the engine holds now: the message rows, or the choice texts.
std::vector<std::string> engineRowsUtf8(StopKind kind);
std::vector<std::string> pageRowsUtf8(const HistoryPage& page);

std::string clipboardText(const std::vector<std::string>& rows);
std::string lineText(StopKind kind, const std::vector<std::string>& rows);
std::string spokenText(StopKind kind, const std::vector<std::string>& rows);
// One choice, as it is said when the highlight comes to it.
std::string spokenChoice(const std::string& row);

}  // namespace harlo
