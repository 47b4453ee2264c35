/*
 * Checks how pointer positions map to choice rows and how keys and clicks move or pick the
 * highlight. The list tests put choices up with offer(), pass event codes to handleChoiceInput,
 * and read the highlight, the choice count and the first message line.
 */
#include "scene/text_box.h"

#include <gtest/gtest.h>

#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"
#include "input/event_latch.h"
#include "tests/scene/scene_fixture.h"

namespace harlo {
namespace {

class TextBoxTest : public test::EngineTest {
 protected:
  // A list of `n` choices on offer, targets "t0", "t1" ...
  void offer(int n) {
    std::string script = "!\n";
    for (int i = 0; i < n; ++i) script += "c" + std::to_string(i) + ",t" + std::to_string(i) + "\n";
    script += "!\n";
    // Each label's text is its own number, so the message line tells which choice was picked.
    for (int i = 0; i < n; ++i) script += "#label t" + std::to_string(i) + "\n@" + std::to_string(i) + ".\n";
    test::writeScript(script);
    startEngine();
    ASSERT_EQ(getChoiceCount(), n);
  }
};

TEST_F(TextBoxTest, TheRowUnderAPointIgnoresTheBoxHeight) {
  test::writeScript("@x.\n");
  startEngine();
  struct Case {
    int x, y, row;
  };
  // The default box: x 173 to 613, rows from y 325, 22 apart.
  const Case cases[] = {{173, 325, 0}, {613, 325, 0},  {614, 325, -1}, {172, 400, -1}, {300, 324, -1},
                        {300, 346, 0}, {300, 347, 1},  {300, 457, 6},  {300, 325 + 22 * 29, 29},
                        {300, 325 + 22 * 30, -1}};
  // The row is (y - 325) / 22: 346 gives 0, 347 gives 1 and 457 gives 132 / 22 = 6. Both x edges
  // count as inside.
  for (const Case& c : cases) EXPECT_EQ(choiceAt(c.x, c.y), c.row) << c.x << ", " << c.y;
}

TEST_F(TextBoxTest, UpAndDownWrapAroundTheList) {
  offer(3);
  struct Step {
    int code, highlight;
  };
  // Space and Escape come last to show that they neither move the highlight nor pick.
  const Step steps[] = {{eventUp, 2}, {eventDown, 0}, {eventDown, 1}, {eventDown, 2}, {eventDown, 0}, {eventUp, 2},
                        {eventSpace, 2}, {eventEscape, 2}};
  for (const Step& s : steps) {
    handleChoiceInput(s.code);
    EXPECT_EQ(presenterState().highlight, s.highlight) << s.code;
  }
  EXPECT_EQ(getChoiceCount(), 3);
}

TEST_F(TextBoxTest, AHighlightLeftBeyondAShorterListPicksNothingUntilItIsValid) {
  offer(3);
  // Valid rows are 0 to 2. Up goes from 4 to 3 without clamping, still out of range, and then to
  // 2, where Enter picks.
  presenterState().highlight = 4;  // left by a longer list that timed out
  handleChoiceInput(eventEnter);
  EXPECT_EQ(getChoiceCount(), 3);
  handleChoiceInput(eventUp);
  EXPECT_EQ(presenterState().highlight, 3);
  handleChoiceInput(eventEnter);
  EXPECT_EQ(getChoiceCount(), 3);
  handleChoiceInput(eventUp);
  handleChoiceInput(eventEnter);
  EXPECT_EQ(getChoiceCount(), 0);
  EXPECT_STREQ(getMessageLine(0), "2");
  EXPECT_EQ(presenterState().highlight, -1);
}

TEST_F(TextBoxTest, TheSeventhChoiceBelowTheBoxCanBeClicked) {
  offer(7);
  // The handler gets only the code, so the position is posted first: (460 - 325) / 22 is row 6.
  postPointer(eventPointerMove, 300, 460);
  handleChoiceInput(eventPointerMove);
  EXPECT_EQ(presenterState().highlight, 6);
  postPointer(eventPointerMove, 300, 480);  // the eighth row: no such choice, the highlight stays
  handleChoiceInput(eventPointerMove);
  EXPECT_EQ(presenterState().highlight, 6);
  postPointer(eventClick, 300, 458);
  handleChoiceInput(eventClick);
  EXPECT_STREQ(getMessageLine(0), "6");
}

}  // namespace
}  // namespace harlo
