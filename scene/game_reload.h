#pragma once
// Opens the running game's files again, for a host that has just rewritten
// them (harlo --watch): the script from "ta" or "text" as the start chooses
// it, the archives "ga" and "fa" with the face strip, and "wa" when asked.
// The flags and the scene state are left as they are, and so is the script's
// position: the caller puts the reading where it wants it and shows the scene.
#include <cstdint>
#include <vector>

namespace harlo {

// True when the script was opened again, false when the engine is not running
// or no script can be read (nothing then changes). A transition in progress is
// ended first. With `sounds` the sounds stop and "wa" is opened again.
bool reopenGameFiles(bool sounds);

// The script as it reads now (decoded), for comparing before and after.
std::vector<uint8_t> scriptSnapshot();

}  // namespace harlo
