/*
 * Holds the run's one start point and applies it by writing flags, then jumping to the label.
 */
#include "script/start_point.h"

#include <cstring>

#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"

namespace harlo {
namespace {

StartPoint start;

}  // namespace

StartPoint& startPoint() { return start; }

void clearStartPoint() { start = StartPoint{}; }

void takeStartPoint() {
  if (!start.set) return;
  // An index outside the flag array is skipped; the other flags are still set.
  for (const StartFlag& flag : start.flags)
    if (flag.index >= 0 && flag.index < flagCount) flagArray().flags[flag.index] = flag.value;
  if (!start.label.empty()) jumpToLabel(start.label.c_str());
}

bool scriptHasLabel(const std::string& name) {
  // Without this cut, a name too long for the index could never compare equal.
  const std::string key = name.substr(0, nameSize - 1);
  for (int i = 0; i < labelCount(); ++i)
    if (key == labelName(i)) return true;
  return false;
}

}  // namespace harlo
