/*
 * Checks the editor helpers for scripts: converting columns, finding labels, offering completions
 * and describing flags. Most tests share one sample script and name a place in it by line and
 * column, both counted from 0, with columns in UTF-16 units. Changing a line of the sample
 * therefore shifts the places the tests below rely on.
 */
#include "project/script_navigation.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace harlo {
namespace {

const std::string script =
    "#label top\n"                       // 0
    "#back sky\n"                        // 1
    "#flag 3=1\n"                        // 2
    "@\n「😀はい」\n.\n"                  // 3-5
    "!\n行く(3=1),next\n戻る,top\n!\n"     // 6-9
    "#label next\n"                      // 10
    "#flagjamp 3>0,top\n"                // 11
    "#flag 3+1\n";                       // 12

// Both text and kind must match, so a word offered as another kind does not count; order and
// further entries are ignored.
bool has(const std::vector<Completion>& list, const std::string& text, CompletionKind kind) {
  return std::any_of(list.begin(), list.end(), [&](const Completion& c) { return c.text == text && c.kind == kind; });
}

TEST(ScriptNavigationTest, CountsColumnsInUtf16) {
  const std::string_view line = "「😀は」";
  EXPECT_EQ(utf16Units(line, 3), 1);   // 「
  // The bracket is 3 bytes and one unit, the emoji 4 bytes and two units, so byte 7 is unit 3.
  EXPECT_EQ(utf16Units(line, 7), 3);   // the emoji takes two units
  EXPECT_EQ(byteAtUnits(line, 3), 7u);
  // A column past the end stops at the line's size.
  EXPECT_EQ(byteAtUnits(line, 99), line.size());
  EXPECT_EQ(lineOf("a\r\nb", 0), "a");
  EXPECT_EQ(lineOf("a\r\nb", 5), "");
}

TEST(ScriptNavigationTest, FindsTheLabelAJumpNames) {
  const std::vector<ScriptLabel> labels = scriptLabels(script);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1].name, "next");
  EXPECT_EQ(labels[1].span.start.line, 10);
  // "#label " takes columns 0 to 6; the end, 11, is one past the name's last letter.
  EXPECT_EQ(labels[1].span.start.column, 7);
  EXPECT_EQ(labels[1].span.end.column, 11);
  // From a choice's target, a flagjamp's, and a name that is no label.
  EXPECT_EQ(labelAt(script, {7, 12})->span.start.line, 10);
  EXPECT_EQ(labelAt(script, {11, 15})->name, "top");
  EXPECT_FALSE(labelAt(script, {1, 7}));
}

TEST(ScriptNavigationTest, CompletesWhatThePlaceTakes) {
  const MemberNames members{{"sky", "wsky"}, {"hero"}, {"bell"}};
  const std::string text =
      script + "#ba\n#back \n#face \n#midi \n#mixkind \n#jamp \n#flagjamp 1=1,\nはい,\n#autojamp \n#flagjamp 1\n";
  const auto at = [&](int line, int column) { return completionsAt(text, {line, column}, members); };
  EXPECT_TRUE(has(at(13, 3), "back", CompletionKind::commandWord));
  EXPECT_TRUE(has(at(13, 3), "flagjamp", CompletionKind::commandWord));
  EXPECT_TRUE(has(at(13, 3), "label", CompletionKind::commandWord));
  EXPECT_TRUE(has(at(14, 6), "wsky", CompletionKind::picture));
  // Not among the members: back's own word is offered beside the pictures.
  EXPECT_TRUE(has(at(14, 6), "black", CompletionKind::argumentWord));
  EXPECT_TRUE(has(at(15, 6), "hero", CompletionKind::face));
  EXPECT_FALSE(has(at(15, 6), "sky", CompletionKind::picture));
  EXPECT_TRUE(has(at(16, 6), "bell", CompletionKind::sound));
  EXPECT_TRUE(has(at(17, 9), "slant", CompletionKind::argumentWord));
  EXPECT_TRUE(has(at(18, 6), "next", CompletionKind::label));
  EXPECT_TRUE(has(at(19, 14), "top", CompletionKind::label));
  // A text followed by a comma takes a label even here, outside the sample's closed "!" block.
  EXPECT_TRUE(has(at(20, 3), "next", CompletionKind::label));
  // As the command table's rows say: autojamp's label or its own word off,
  // and before flagjamp's comma a condition, no label.
  EXPECT_TRUE(has(at(21, 10), "top", CompletionKind::label));
  EXPECT_TRUE(has(at(21, 10), "off", CompletionKind::argumentWord));
  EXPECT_TRUE(at(22, 11).empty());
  EXPECT_TRUE(at(4, 2).empty());  // inside a message
}

TEST(ScriptNavigationTest, HoverOnAFlagListsTheLinesThatChangeIt) {
  // The flag's number in a #flag line, in a choice's condition and in a flagjamp's condition.
  for (const TextPlace place : {TextPlace{2, 6}, TextPlace{7, 4}, TextPlace{11, 10}}) {
    const std::string hover = flagHoverAt(script, place);
    EXPECT_NE(hover.find("**flag 3**"), std::string::npos) << place.line;
    EXPECT_NE(hover.find("line 3: `#flag 3=1`"), std::string::npos) << hover;
    EXPECT_NE(hover.find("line 13: `#flag 3+1`"), std::string::npos) << hover;
  }
  EXPECT_NE(flagHoverAt("#flagjamp 200=1,x\n", {0, 11}).find("nothing in the script changes it"), std::string::npos);
  EXPECT_NE(flagHoverAt("#flagjamp 200=1,x\n", {0, 11}).find("persistent"), std::string::npos);
  EXPECT_EQ(flagHoverAt(script, {1, 6}), "");   // not a flag
  EXPECT_EQ(flagHoverAt(script, {11, 15}), "");  // the label of a flagjamp
}

}  // namespace
}  // namespace harlo
