// Evaluates arbitrary text as a flag expression in both modes: a test never
// changes a flag, and a change touches one flag at most.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "script/flags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  const std::string text(reinterpret_cast<const char*>(data), size);
  FlagArray& flags = flagArray();
  for (int i = 0; i < flagCount; ++i) flags.flags[i] = static_cast<int8_t>(i * 37);
  const FlagArray before = flags;
  evalFlagExpression(text.c_str(), FlagMode::test);
  if (std::memcmp(&before, &flags, sizeof flags) != 0) std::abort();
  const bool changed = evalFlagExpression(text.c_str(), FlagMode::change);
  int differences = 0;
  for (int i = 0; i < flagCount; ++i) differences += before.flags[i] != flags.flags[i];
  if (differences > 1 || (!changed && differences != 0)) std::abort();
  return 0;
}
