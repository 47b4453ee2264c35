#pragma once
// Where a run starts: at the top of the script, or, for an author trying a late
// scene (harlo --start-at LABEL --flag N=V), at a label with some flags set.
//
// That start is made through the engine's own records right after the script
// engine has started (the scene state at its start values, every flag 0 and
// flags 128 to 255 from "sag"), before the first step: the flags are set, then
// jumpToLabel moves to the label, so the first step reads on from there as it
// would after a jump. Unset, the start is the game's own. A return to the title
// still goes to the top of the script, and a load to the place saved. Flags 128
// to 255 set so are persistent flags like any other: "sag" keeps them.
//
// The start point is the run's setting, as the save folder is: the host sets
// it before the window is created, and the reset of the engine's records
// leaves it alone.
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

struct StartFlag {
  int index;     // 0 to 255
  int8_t value;  // -128 to 127
};

struct StartPoint {
  bool set = false;
  std::string label;  // Shift-JIS; "" to start at the top
  std::vector<StartFlag> flags;
};

StartPoint& startPoint();
void clearStartPoint();
// The driver's start calls it once the script is open: with a start point set,
// its flags are set and the script moves to its label. Nothing otherwise.
void takeStartPoint();
// Whether the open script has a label of that name, compared as a jump
// compares it (on its first 99 bytes).
bool scriptHasLabel(const std::string& name);

}  // namespace harlo
