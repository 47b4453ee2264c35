#pragma once
// A property a fuzz target holds its code to: one that fails aborts, which
// libFuzzer reports as a finding with the input that broke it (and the seed
// replay of the ordinary build as a failed test).
#include <cstdlib>

inline void check(bool holds) {
  if (!holds) std::abort();
}
