// The text of a stop as it leaves the player: the clipboard's rows, the one
// line of --text-out and what is read aloud.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/reader/reader_text.h"

namespace harlo {
namespace {

// One stop's rows and the text expected from clipboardText, lineText and spokenText, in that
// order.
struct TextCase {
  const char* what;
  StopKind kind;
  std::vector<std::string> rows;
  std::string clipboard, line, spoken;
};

TEST(ReaderText, EachFormOfAStop) {
  // In the title case the row of one full-width space and the two that begin the next row make
  // three on the line, but a single plain space aloud. The clipboard keeps even a tab and a
  // control byte as they are.
  const TextCase cases[] = {
      {"a speaker's rows run on, her brackets not said", StopKind::message,
       {"【澪】", "「空、おはよう。", "どうしてここなの？」"},
       "【澪】\n「空、おはよう。\nどうしてここなの？」", "【澪】「空、おはよう。どうしてここなの？」",
       "澪 空、おはよう。どうしてここなの？"},
      {"full-width spaces laid out by hand are one space aloud", StopKind::message,
       {"　　『時計塔の約束』", "　", "　　デモゲーム"}, "　　『時計塔の約束』\n　\n　　デモゲーム",
       "　　『時計塔の約束』　　　デモゲーム", "時計塔の約束 デモゲーム"},
      {"Latin words keep their space across a row", StopKind::message, {"Three", "second row."},
       "Three\nsecond row.", "Three second row.", "Three second row."},
      {"a tab or a stray control byte cannot break the line", StopKind::message, {"a\tb\x01", "c"}, "a\tb\x01\nc",
       "a b c", "a b c"},
      {"choices: one a line, tab-separated on the line, announced aloud", StopKind::choices,
       {"「うん、行こう」", "遊び方"}, "「うん、行こう」\n遊び方", "「うん、行こう」\t遊び方",
       "選択肢。うん、行こう。遊び方。"},
      {"the empty row of a closing \".\" is no line", StopKind::message, {"One", ""}, "One", "One", "One"},
      {"no rows", StopKind::message, {}, "", "", ""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(clipboardText(c.rows), c.clipboard) << c.what;
    EXPECT_EQ(lineText(c.kind, c.rows), c.line) << c.what;
    EXPECT_EQ(spokenText(c.kind, c.rows), c.spoken) << c.what;
  }
  // A choice spoken alone loses its outer brackets but gets no closing "。", which spokenText adds
  // after each choice of a list.
  EXPECT_EQ(spokenChoice("「……少し、こわいな」"), "……少し、こわいな");
}

}  // namespace
}  // namespace harlo
