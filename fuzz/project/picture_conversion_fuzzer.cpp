// The picture readers and the conversion to the player's BMP over arbitrary
// bytes: no read past the input (the sanitizers see to that), and whatever is
// accepted comes out as a BMP the player's own header check takes as meant,
// of the size that was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/common/fuzz_check.h"
#include "gfx/bitmap_header.h"
#include "project/picture_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harlo::DecodedPicture picture;
  std::string reason;
  if (!harlo::readPicture(data, size, picture, reason)) {
    check(!reason.empty() && picture.rgba.empty());
    return 0;
  }
  check(picture.width > 0 && picture.height > 0);
  check(picture.rgba.size() == static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
  const std::vector<uint8_t> bitmap = harlo::playerBitmap(picture, harlo::defaultKeyColour);
  check(harlo::bitmapProblem(bitmap.data(), bitmap.size()) == harlo::BitmapProblem::none);
  return 0;
}
