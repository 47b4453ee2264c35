#include "shell/reader/reader_text.h"

#include <cstring>
#include <string_view>

#include "platform/core/text_decoding.h"
#include "script/scene_state.h"
#include "shell/reader/message_history.h"

namespace harlo {
namespace {

// Brackets of speech, thoughts and titles, in UTF-8.
constexpr std::string_view brackets[] = {"「", "」", "『", "』", "（", "）", "〈", "〉", "《", "》",
                                         "【", "】", "〔", "〕", "〝", "〟", "“", "”"};
constexpr std::string_view fullWidthSpace = "　";

bool latinEnd(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7F;
}

std::string joined(const std::vector<std::string>& rows, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += separator;
    text += rows[i];
  }
  return text;
}

// The rows of one message run on into one line.
std::string runOn(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    if (!text.empty() && !row.empty() && latinEnd(text.back()) && latinEnd(row.front())) text += ' ';
    text += row;
  }
  return text;
}

// Brackets out, spaces of every width (and control characters) as one space.
std::string unbracketed(std::string_view text) {
  std::string out;
  bool space = false;
  for (size_t i = 0; i < text.size();) {
    bool blank = static_cast<unsigned char>(text[i]) <= 0x20 || text[i] == 0x7F;
    size_t length = 1;
    if (text.substr(i, fullWidthSpace.size()) == fullWidthSpace) {
      blank = true;
      length = fullWidthSpace.size();
    }
    for (std::string_view bracket : brackets) {
      if (text.substr(i, bracket.size()) == bracket) {
        blank = true;
        length = bracket.size();
        break;
      }
    }
    if (blank) {
      space = !out.empty();
    } else {
      if (space) out += ' ';
      space = false;
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace

std::vector<std::string> engineRowsUtf8(StopKind kind) {
  std::vector<std::string> rows;
  const bool choices = kind == StopKind::choices;
  const int count = choices ? getChoiceCount() : kind == StopKind::message ? getMessageCount() : 0;
  for (int i = 0; i < count; ++i)
    rows.push_back(choices ? shiftJisBufferToUtf8(getChoiceText(i), choiceTextSize)
                           : shiftJisBufferToUtf8(getMessageLine(i), messageRowSize));
  return rows;
}

std::vector<std::string> pageRowsUtf8(const HistoryPage& page) {
  std::vector<std::string> rows;
  for (const std::string& row : page.rows) rows.push_back(shiftJisToUtf8(row.data(), row.size()));
  return rows;
}

std::string clipboardText(const std::vector<std::string>& rows) {
  // A block that ends with its "." on a line of its own has an empty last row:
  // no line of text.
  size_t count = rows.size();
  while (count > 0 && rows[count - 1].empty()) --count;
  return joined(std::vector<std::string>(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count)), "\n");
}

std::string lineText(StopKind kind, const std::vector<std::string>& rows) {
  // Control characters a script may hold would break the line or the tabs
  // between the choices.
  std::vector<std::string> clean = rows;
  for (std::string& row : clean)
    for (char& c : row)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return kind == StopKind::choices ? joined(clean, "\t") : runOn(clean);
}

std::string spokenText(StopKind kind, const std::vector<std::string>& rows) {
  if (kind != StopKind::choices) return unbracketed(runOn(rows));
  std::string text = "選択肢。";
  for (const std::string& row : rows) text += unbracketed(row) + "。";
  return text;
}

std::string spokenChoice(const std::string& row) { return unbracketed(row); }

}  // namespace harlo
