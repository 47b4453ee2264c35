#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gfx/pixel_rows.h"

namespace harlo {
namespace {

// Every version of the row loops this processor runs against the portable one,
// over lengths around the vector widths and unaligned starts; bytes around the
// row must stay as they were.
class RowKernelsTest : public ::testing::TestWithParam<RowKernels> {
 protected:
  void SetUp() override {
    if (!useRowKernels(GetParam())) GTEST_SKIP() << "not supported here";
  }
  void TearDown() override { useRowKernels(bestRowKernels()); }

  std::vector<uint8_t> randomBytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(generator());
    return bytes;
  }
  std::mt19937 generator{12345};
  // Guard bytes on both sides of each row.
  static constexpr size_t margin = 40;
};

TEST_P(RowKernelsTest, BlendMatchesThePortableLoop) {
  for (uint32_t k = 0; k <= 4; ++k) {
    for (size_t bytes = 0; bytes < 200; bytes += bytes < 70 ? 1 : 13) {
      for (size_t offset : {0, 1, 7}) {
        std::vector<uint8_t> to = randomBytes(bytes + 2 * margin), from = randomBytes(bytes + 2 * margin);
        // The extremes of the blend's arithmetic.
        if (offset == 7) std::fill(to.begin() + margin, to.end() - margin, 255);
        std::vector<uint8_t> expected = to;
        for (size_t i = margin; i < margin + bytes; ++i)
          expected[i] = static_cast<uint8_t>((expected[i] * k + from[i + offset]) / (k + 1));
        blendRowTowards(to.data() + margin, from.data() + margin + offset, bytes, k);
        ASSERT_EQ(to, expected) << "k " << k << ", " << bytes << " bytes";
      }
    }
  }
}

// Two rows stored bottom-up, as in a surface: the second lies `step` bytes
// before the first.
TEST_P(RowKernelsTest, KeyedCopyLeavesOutExactlyTheKeyPixels) {
  const uint8_t key[3] = {10, 20, 30};
  for (size_t pixels = 0; pixels < 80; ++pixels) {
    for (int density : {0, 1, 2, 4}) {
      const size_t step = pixels * 3 + 2 * margin;
      std::vector<uint8_t> to = randomBytes(2 * step), from = randomBytes(2 * step);
      // Key pixels, and near misses that differ from the key in one byte.
      for (size_t j = 0; j < 2 * step / 3; ++j) {
        uint8_t* p = &from[j * 3];
        const uint32_t r = generator();
        if (density == 0 || r % 4 < static_cast<uint32_t>(density)) {
          p[0] = key[0], p[1] = key[1], p[2] = key[2];
          if (r % 7 == 0) p[r % 3] ^= 1;
        }
      }
      std::vector<uint8_t> expected = to;
      for (size_t row : {margin, step + margin})
        for (size_t j = 0; j < pixels; ++j) {
          const uint8_t* p = &from[row + j * 3];
          if (p[0] != key[0] || p[1] != key[1] || p[2] != key[2])
            std::copy(p, p + 3, expected.begin() + static_cast<ptrdiff_t>(row + j * 3));
        }
      const ptrdiff_t back = -static_cast<ptrdiff_t>(step);
      copyRowsKeyed({to.data() + step + margin, back, from.data() + step + margin, back, pixels, 2, key});
      ASSERT_EQ(to, expected) << pixels << " pixels, density " << density;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, RowKernelsTest,
                         ::testing::Values(RowKernels::portable, RowKernels::sse2, RowKernels::avx2,
                                           RowKernels::avx512),
                         [](const ::testing::TestParamInfo<RowKernels>& info) -> std::string {
                           switch (info.param) {
                             case RowKernels::portable: return "portable";
                             case RowKernels::sse2: return "sse2";
                             case RowKernels::avx2: return "avx2";
                             case RowKernels::avx512: return "avx512";
                           }
                           return "unknown";
                         });

}  // namespace
}  // namespace harlo
