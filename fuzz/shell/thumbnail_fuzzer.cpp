// Reads arbitrary bytes as the file of a slot's picture. A refused file gives
// no picture; an accepted one written again gives the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/common/fuzz_check.h"
#include "shell/reader/slot_thumbnails.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  Thumbnail thumbnail;
  thumbnail.rgb = {1, 2, 3};
  if (!decodeThumbnail(data, size, thumbnail)) {
    check(thumbnail.rgb.empty());
    return 0;
  }
  const std::vector<uint8_t> again = encodeThumbnail(thumbnail);
  check(again.size() == size && std::equal(again.begin(), again.end(), data));
  return 0;
}
