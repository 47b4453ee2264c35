// The project file's parser over arbitrary text: it never throws or crashes,
// refuses with a "LINE:COLUMN: " message, and what it accepts is one of the
// values the build knows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/common/fuzz_check.h"
#include "project/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harlo::ProjectSettings settings;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!harlo::parseProjectSettings(text, settings, error)) {
    check(!error.empty() && error.find(": ") != std::string::npos);
    return 0;
  }
  check(settings.script == "ta" || settings.script == "text");
  check(!settings.output.empty());
  check(settings.keyColour <= 0xFFFFFF);
  return 0;
}
