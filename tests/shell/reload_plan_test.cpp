// Where harlo --watch resumes after a rebuild: the plan from the old and the
// new script, and the reload of the running game that follows it.
#include <gtest/gtest.h>

#include "input/event_latch.h"
#include "scene/scene_update.h"
#include "script/scene_state.h"
#include "shell/watched_project.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

TEST(ReloadPlanTest, SameStopWhenTheScriptAboveIsUnchangedElseTheLabelAboveTheChange) {
  const std::string old = "#label a\n@\none\n.\n#label b\n@\ntwo\n.\n@\nthree\n.\n";
  const auto bytes = [](const std::string& s) { return test::toBytes(s); };
  const auto offsetAfter = [&](const std::string& text, const std::string& piece) {
    return static_cast<int32_t>(text.find(piece) + piece.size());
  };
  struct Case {
    const char* name;
    std::string fresh;
    ReloadPoint point;
    std::string from;  // the new script reads on from after this
  };
  // The reader is at the stop "two".
  const int32_t position = offsetAfter(old, "two\n.\n");
  const Case cases[] = {
      {"nothing changed (pictures only)", old, ReloadPoint::sameStop, "two\n.\n"},
      {"a change below the stop", "#label a\n@\none\n.\n#label b\n@\ntwo\n.\n@\n3\n.\n", ReloadPoint::sameStop, "two\n.\n"},
      {"the stop's own text", "#label a\n@\none\n.\n#label b\n@\n2\n.\n@\nthree\n.\n", ReloadPoint::label, "#label b\n"},
      {"above the second label", "#label a\n@\n1\n.\n#label b\n@\ntwo\n.\n@\nthree\n.\n", ReloadPoint::label, "#label a\n"},
      {"the label line itself", "#label a\n@\none\n.\n#label c\n@\ntwo\n.\n@\nthree\n.\n", ReloadPoint::label, "#label a\n"},
      {"above every label", "; new\n#label a\n@\none\n.\n", ReloadPoint::top, ""},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> labels;
    for (size_t at = c.fresh.find("#label"); at != std::string::npos; at = c.fresh.find("#label", at + 1))
      labels.push_back(static_cast<int32_t>(c.fresh.find('\n', at) + 1));
    const ReloadPlan plan = planReload(bytes(old), bytes(c.fresh), position, labels);
    EXPECT_EQ(plan.point, c.point) << c.name;
    EXPECT_EQ(plan.offset, c.from.empty() ? 0 : offsetAfter(c.fresh, c.from)) << c.name;
  }
}

class ReloadTest : public test::EngineTest {};

// The change is below the second label of a name defined twice, and the old
// reading had a wait running at "two": the reading goes on from that label,
// and no timer of the old reading steps past the stop the reload shows.
TEST_F(ReloadTest, ResumesAtTheLabelAboveTheChangeWithoutTheOldReadingsWait) {
  test::writeScript("#label a\n@zero.\n#label a\n@one.\n#wait 5\n@two.\n@three.\n");
  startEngine();
  updateScene(eventSpace);
  updateScene(eventSpace);
  ASSERT_STREQ(getMessageLine(0), "two");
  ASSERT_TRUE(window.timers[waitTimer].running);

  test::writeScript("#label a\n@zero.\n#label a\n@uno.\n#wait 5\n@two.\n@three.\n");
  ASSERT_TRUE(reloadRunningGame(false));
  EXPECT_STREQ(getMessageLine(0), "uno");
  EXPECT_FALSE(window.timers[waitTimer].running);
}

}  // namespace
}  // namespace harlo
