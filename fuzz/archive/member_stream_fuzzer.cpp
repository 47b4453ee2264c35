// Arbitrary bytes as one member of a valid archive, read to the end. The first
// byte chooses how: bit 0 cuts the archive file inside the member, bits 1 and 2
// mix readBytes of a few sizes into the readByte loop (both set: readAvailable
// of blocks up to two windows too). The stream must hand out
// exactly what zlib makes of the data at once (no byte that inflate did not
// produce, none left out) and must come to an end.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/member_stream.h"
#include "fuzz/archive/memory_file.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// zlib's output for the deflate data after the header, given all at once.
size_t inflateAtOnce(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) std::abort();
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  inflate(&z, Z_FINISH);
  const size_t n = z.total_out;
  inflateEnd(&z);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const std::vector<uint8_t> member(data + 1, data + size);
  std::vector<uint8_t> image = tarImage({{"m", member}});
  // Cut inside the member: the size field promises more than the file holds.
  size_t present = member.size();
  if ((mode & 1) && !member.empty()) {
    present = member.size() / 2;
    image.resize(512 + present);
  }
  MemberStream* stream = openStream(fuzz::memoryFile(image.data(), image.size()));
  check(stream != nullptr);

  // Deflate expands about a thousandfold at most; larger inputs are only read
  // to their end, without the comparison.
  constexpr size_t kCompared = 4096;
  const size_t bound = member.size() * 1100 + 65536;
  static std::vector<uint8_t> expected(kCompared * 1100 + 65536);
  static std::vector<uint8_t> got(expected.size() + 1024);
  const bool compare = member.size() <= kCompared;

  const int first = member.size() >= 1024 ? 1024 : (member.empty() ? 0 : static_cast<int>(member.size()) - 1);
  const int inFirst = static_cast<int>(present < static_cast<size_t>(first) ? present : first);
  const int header = gzipHeaderLength(member.data(), inFirst);
  const MemberOpen opened = openMember(stream, "m");
  if (header < 0) {
    check(opened == MemberOpen::notGzip);
  } else {
    check(opened == MemberOpen::memberOpened || opened == MemberOpen::inflateFailed);
    const size_t expectedSize =
        compare ? inflateAtOnce(member.data() + header, present - static_cast<size_t>(header), expected) : 0;
    size_t n = 0;
    int lastChunk = 1;
    const int chunkBits = (mode >> 1) & 3;
    for (int round = 0; opened == MemberOpen::memberOpened && !atEnd(stream); ++round) {
      check(n <= bound);
      uint8_t* at = compare ? got.data() + n : got.data();
      if (chunkBits == 3 && round % 4 == 3) {
        // Blocks of up to two windows, which the stream may inflate straight
        // into; they stop at the member's end.
        const size_t room = got.size() - static_cast<size_t>(at - got.data());
        const int want = static_cast<int>(std::min<size_t>(room, 1 + (round * 7919) % (2 * kMemberWindowSize)));
        const int took = readAvailable(stream, at, want);
        check(took > 0 && took <= want);
        n += static_cast<size_t>(took);
        lastChunk = 1;
      } else if (chunkBits != 0 && round % 2 == 1) {
        lastChunk = 1 + (round * 7) % (16 << chunkBits);
        check(readBytes(stream, at, lastChunk, lastChunk) == lastChunk);
        n += static_cast<size_t>(lastChunk);
      } else {
        lastChunk = 1;
        *at = static_cast<uint8_t>(readByte(stream));
        ++n;
      }
    }
    if (opened == MemberOpen::memberOpened && compare) {
      // readBytes does not stop at the end: the last one may be filled with 0xFF.
      check(n >= expectedSize && n - expectedSize < static_cast<size_t>(lastChunk));
      check(std::memcmp(got.data(), expected.data(), expectedSize) == 0);
      for (size_t k = expectedSize; k < n; ++k) check(got[k] == 0xFF);
    }
    check(readByte(stream) == -1);
    check(atEnd(stream));
  }
  check(closeMember(stream));
  closeStream(stream);
  return 0;
}
