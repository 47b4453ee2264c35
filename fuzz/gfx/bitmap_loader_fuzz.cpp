// The bitmap loader over arbitrary member bytes, packed as the one member of an
// archive. The first two input bytes place the picture (-64 to 63 each) in a
// 96 x 64 surface; the rest is the member. A header claiming more than a surface
// can hold must be refused with nothing drawn; where the header's dimensions are
// small enough (64 Ki pixels and rows), the picture must equal the
// pixel-at-a-time reference.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/member_stream.h"
#include "gfx/bitmap_loader.h"
#include "gfx/surface.h"
#include "tests/gfx/reference_loader.h"

namespace {

std::string archivePath() {
  static const std::string path = "/tmp/bitmap_loader_fuzz." + std::to_string(getpid());
  return path;
}

bool loadFrom(harlo::Surface* surface, int x, int y, bool (*loader)(harlo::Surface*, int, int, harlo::MemberStream*)) {
  harlo::MemberStream* stream = harlo::openStream(archivePath().c_str());
  if (!stream) abort();
  harlo::openMemberAt(stream, 0);
  const bool result = loader(surface, x, y, stream);
  harlo::closeMember(stream);
  harlo::closeStream(stream);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int x = static_cast<int8_t>(data[0]) / 2;
  const int y = static_cast<int8_t>(data[1]) / 2;
  const std::vector<uint8_t> member(data + 2, data + size);
  harlo::GzipOptions fast;
  fast.level = 1;
  const std::vector<uint8_t> image = harlo::tarImage({{"m", harlo::gzipCompress(member, fast)}});
  FILE* file = std::fopen(archivePath().c_str(), "wb");
  if (!file) abort();
  std::fwrite(image.data(), 1, image.size(), file);
  std::fclose(file);

  harlo::Surface* surface = harlo::createSurface(96, 64);
  const bool result = loadFrom(surface, x, y, harlo::loadBitmap);
  uint8_t header[26] = {};
  // An empty member has no bytes to copy, and memcpy takes no null source.
  if (!member.empty()) std::memcpy(header, member.data(), std::min<size_t>(member.size(), sizeof header));
  if (member.size() < sizeof header) std::memset(header + member.size(), 0xFF, sizeof header - member.size());
  const int64_t width = harlo::test::bitmapField(header, 18);
  const int64_t height = harlo::test::bitmapField(header, 22);
  const int64_t rowBytes = (width * 3 + 3) / 4 * 4;
  const bool bitmap = header[0] == 'B' && header[1] == 'M';
  const bool tooLarge = width > 0 && height > 0 &&
                        (width > harlo::kLargestBitmapSide || height > harlo::kLargestBitmapSide ||
                         rowBytes * height > harlo::kLargestBitmapRows);
  // The reference walks every row even when a row holds no pixels.
  const int64_t rows = std::max<int64_t>(height, 0);
  const int64_t columns = std::max<int64_t>(width, 1);
  if (bitmap && tooLarge) {
    if (result) abort();
    for (size_t i = 0; i < static_cast<size_t>(96 * 64 * 3); ++i)
      if (surface->pixels[i] != 0) abort();
  } else if (rows * columns <= 1 << 16) {
    harlo::Surface* reference = harlo::createSurface(96, 64);
    if (loadFrom(reference, x, y, harlo::test::referenceLoad) != result ||
        std::memcmp(surface->pixels, reference->pixels, static_cast<size_t>(96 * 64 * 3)) != 0)
      abort();
    harlo::destroySurface(reference);
  }
  harlo::destroySurface(surface);
  return 0;
}
