// The reader of the check's verdict file (.harlo-check.json) over arbitrary
// bytes: it never fails; what it takes, written again and read back, is the
// same; and every verdict it takes gives its finding from its first bytes
// alone, which stand here in a buffer of exactly their size, so that a read
// past them is caught.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "check/picture_problem.h"
#include "check/picture_verdicts.h"
#include "fuzz/common/fuzz_check.h"
#include "gfx/bitmap_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  const std::vector<uint8_t> bytes(data, data + size);
  const auto verdicts = readVerdictFile(bytes);
  const std::string text = verdictFileText(verdicts);
  check(readVerdictFile(std::vector<uint8_t>(text.begin(), text.end())) == verdicts);
  for (const auto& [key, verdict] : verdicts) {
    if (verdict.read != MemberRead::whole) {
      check(verdict.size == 0 && verdict.head.empty());
      continue;
    }
    check(verdict.head.size() == std::min<uint64_t>(verdict.size, bitmapHeadersSize));
    const std::unique_ptr<uint8_t[]> head(new uint8_t[verdict.head.size()]);
    std::copy(verdict.head.begin(), verdict.head.end(), head.get());
    pictureProblemText(head.get(), verdict.size, "p", "p");
  }
  return 0;
}
