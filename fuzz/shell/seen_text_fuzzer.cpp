// Reads arbitrary bytes as the file of seen text. A refused file gives no
// stops; an accepted one written again gives the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "fuzz/common/fuzz_check.h"
#include "shell/reader/seen_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  std::unordered_set<uint64_t> stops = {1};
  if (!decodeSeenText(data, size, stops)) {
    check(stops.empty());
    return 0;
  }
  const std::vector<uint8_t> again = encodeSeenText(stops);
  check(again.size() == size && std::equal(again.begin(), again.end(), data));
  return 0;
}
