#pragma once
// "Did you mean ...?" for the check: the known name nearest to a misspelt one.
#include <string>
#include <vector>

namespace harlo {

// The candidate nearest to `name`: one that differs only in case, or else the
// first within two edits (insertions, deletions, changes of a byte, swaps of
// two neighbours) and closer than half the name's length; "" when none is.
// Candidates whose length is too far off are passed over without comparing, so
// a long list costs little.
std::string closestName(const std::string& name, const std::vector<std::string>& candidates);

}  // namespace harlo
