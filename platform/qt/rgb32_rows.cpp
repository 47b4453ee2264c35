#include "platform/qt/rgb32_rows.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HARLO_X86_ROWS 1
#endif

namespace harlo {

// Four pixels are twelve bytes, three little-endian words: b0 g0 r0 b1,
// g1 r1 b2 g2, r2 b3 g3 r3; each pixel is taken from them by shifts. The rest
// of a row goes byte by byte, so nothing past the row is read.
void rgb32RowsPortable(uint32_t* target, const uint8_t* source, int count) {
  int i = 0;
  for (; std::endian::native == std::endian::little && i + 4 <= count; i += 4, source += 12, target += 4) {
    uint32_t w[3];
    std::memcpy(w, source, sizeof w);
    target[0] = w[0] | 0xFF000000u;
    target[1] = (w[0] >> 24) | (w[1] << 8) | 0xFF000000u;
    target[2] = (w[1] >> 16) | (w[2] << 16) | 0xFF000000u;
    target[3] = (w[2] >> 8) | 0xFF000000u;
  }
  for (; i < count; ++i, source += 3) {
    *target++ = 0xFF000000u | (uint32_t{source[2]} << 16) | (uint32_t{source[1]} << 8) | source[0];
  }
}

#ifdef HARLO_X86_ROWS
namespace {

// A byte shuffle spreads four pixels into four words (the fourth byte zero,
// then set); a load reads 16 bytes for the 12 it uses, so the vector steps stop
// while a whole load still lies inside the row and the rest goes by words.
__attribute__((target("ssse3"))) void rgb32RowsSsse3(uint32_t* target, const uint8_t* source, int count) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; count - i >= 6; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                     _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 3)),
                                                   spread),
                                  opaque));
  rgb32RowsPortable(target + i, source + i * 3, count - i);
}

// Eight pixels a step: bytes 0 to 15 in the low lane, 12 to 27 in the high one.
__attribute__((target("avx2"))) void rgb32RowsAvx2(uint32_t* target, const uint8_t* source, int count) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                          -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; count - i >= 10; i += 8) {
    const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(source + i * 3 + 12),
                                              reinterpret_cast<const __m128i*>(source + i * 3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i),
                        _mm256_or_si256(_mm256_shuffle_epi8(bytes, spread), opaque));
  }
  _mm256_zeroupper();
  rgb32RowsPortable(target + i, source + i * 3, count - i);
}

}  // namespace
#endif

std::vector<Rgb32Rows> rgb32RowsHere() {
  std::vector<Rgb32Rows> here{rgb32RowsPortable};
#ifdef HARLO_X86_ROWS
  if (__builtin_cpu_supports("ssse3")) here.push_back(rgb32RowsSsse3);
  if (__builtin_cpu_supports("avx2")) here.push_back(rgb32RowsAvx2);
#endif
  return here;
}

Rgb32Rows bestRgb32Rows() { return rgb32RowsHere().back(); }

}  // namespace harlo
