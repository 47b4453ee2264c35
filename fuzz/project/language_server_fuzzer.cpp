// The language server over arbitrary input from an editor: framed or not,
// JSON or not, any fields of any type. It must end (at the end of the input)
// without crashing, and answer only in framed messages.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/common/fuzz_check.h"
#include "project/language_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  harlo::serveLanguage(in, out);
  const std::string answers = out.str();
  check(answers.empty() || answers.rfind("Content-Length: ", 0) == 0);
  return 0;
}
