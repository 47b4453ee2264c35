#include <gtest/gtest.h>

#include "shell/watched_project.h"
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

}  // namespace
}  // namespace harlo
