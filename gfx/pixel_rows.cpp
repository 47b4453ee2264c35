#include "gfx/pixel_rows.h"

#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HARLO_X86_ROWS 1
#endif

namespace harlo {
namespace {

// Division by k + 1 of any n up to 5 x 255 as (n x multiplier) >> 16, exact for
// these divisors: the multiplier rounds 65536 / (k + 1) up, and its error never
// lifts n / (k + 1) across the next integer.
constexpr uint32_t divisionMultiplier(uint32_t k) { return (65536 + k) / (k + 1); }

void blendPortable(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t k) {
  const uint32_t multiplier = divisionMultiplier(k);
  for (size_t i = 0; i < bytes; ++i) d[i] = static_cast<uint8_t>(((d[i] * k + s[i]) * multiplier) >> 16);
}

bool isKey(const uint8_t* pixel, const uint8_t key[3]) {
  return pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2];
}

void keyedPortable(uint8_t* d, const uint8_t* s, size_t pixels, const uint8_t key[3]) {
  for (size_t j = 0; j < pixels; ++j, s += 3, d += 3)
    if (!isKey(s, key)) std::memcpy(d, s, 3);
}

void keyedRowsPortable(const KeyedRows& rows) {
  for (size_t i = 0; i < rows.rows; ++i)
    keyedPortable(rows.destination + rows.destinationStep * static_cast<ptrdiff_t>(i),
                  rows.source + rows.sourceStep * static_cast<ptrdiff_t>(i), rows.pixels, rows.key);
}

#ifdef HARLO_X86_ROWS

// Vector blend: bytes widened to 16 bits, d x k + s, then the high half of the
// product with the multiplier (which fits 16 bits for k >= 1).
void blendSse2(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t k) {
  size_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  const __m128i factor = _mm_set1_epi16(static_cast<short>(k));
  const __m128i multiplier = _mm_set1_epi16(static_cast<short>(divisionMultiplier(k)));
  for (; i + 16 <= bytes; i += 16) {
    const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(to, zero), factor), _mm_unpacklo_epi8(from, zero));
    __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(to, zero), factor), _mm_unpackhi_epi8(from, zero));
    low = _mm_mulhi_epu16(low, multiplier);
    high = _mm_mulhi_epu16(high, multiplier);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(low, high));
  }
  blendPortable(d + i, s + i, bytes - i, k);
}

__attribute__((target("avx2"))) void blendAvx2(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t k) {
  size_t i = 0;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i factor = _mm256_set1_epi16(static_cast<short>(k));
  const __m256i multiplier = _mm256_set1_epi16(static_cast<short>(divisionMultiplier(k)));
  // Unpacking and packing both work within 128-bit lanes, so the bytes come back
  // in their places.
  for (; i + 32 <= bytes; i += 32) {
    const __m256i to = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i low =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(to, zero), factor), _mm256_unpacklo_epi8(from, zero));
    __m256i high =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(to, zero), factor), _mm256_unpackhi_epi8(from, zero));
    low = _mm256_mulhi_epu16(low, multiplier);
    high = _mm256_mulhi_epu16(high, multiplier);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(low, high));
  }
  blendSse2(d + i, s + i, bytes - i, k);
}

// Keyed copy, five pixels (15 bytes) in each 16-byte lane, so that no pixel
// straddles a lane. In a lane: bytes equal to the key's, then at each pixel's
// first byte whether all three are, spread back over the pixel's bytes; byte 15
// belongs to the next pixel and is stored with the destination's own byte,
// which the next step rewrites. The destination bytes of the next step are
// loaded before this step's store: loaded after it, they would wait for the
// store to retire (it overlaps them by that one byte).
struct KeyLane {
  __m128i key;     // the key's bytes repeated
  __m128i starts;  // 0xFF at bytes 0, 3, 6, 9 and 12
  __m128i last;    // 0xFF at byte 15
};

KeyLane keyLane(const uint8_t key[3]) {
  alignas(16) uint8_t pattern[16], starts[16] = {}, last[16] = {};
  for (int b = 0, j = 0; b < 16; ++b, j = j == 2 ? 0 : j + 1) pattern[b] = key[j];
  for (int b = 0; b < 15; b += 3) starts[b] = 0xFF;
  last[15] = 0xFF;
  return {_mm_load_si128(reinterpret_cast<const __m128i*>(pattern)),
          _mm_load_si128(reinterpret_cast<const __m128i*>(starts)),
          _mm_load_si128(reinterpret_cast<const __m128i*>(last))};
}

__m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

void keyedSse2(uint8_t* d, const uint8_t* s, size_t pixels, const uint8_t key[3], const KeyLane& lane) {
  const size_t bytes = pixels * 3;
  size_t i = 0;
  __m128i to = bytes >= 16 ? load16(d) : _mm_setzero_si128();
  for (; i + 16 <= bytes; i += 15) {
    const __m128i from = load16(s + i);
    const __m128i equal = _mm_cmpeq_epi8(from, lane.key);
    const __m128i all = _mm_and_si128(_mm_and_si128(equal, _mm_srli_si128(equal, 1)), _mm_srli_si128(equal, 2));
    const __m128i first = _mm_and_si128(all, lane.starts);
    const __m128i keep = _mm_or_si128(_mm_or_si128(first, _mm_slli_si128(first, 1)),
                                      _mm_or_si128(_mm_slli_si128(first, 2), lane.last));
    const __m128i out = _mm_or_si128(_mm_and_si128(keep, to), _mm_andnot_si128(keep, from));
    if (i + 31 <= bytes) to = load16(d + i + 15);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  keyedPortable(d + i, s + i, (bytes - i) / 3, key);
}

void keyedRowsSse2(const KeyedRows& rows) {
  const KeyLane lane = keyLane(rows.key);
  for (size_t i = 0; i < rows.rows; ++i)
    keyedSse2(rows.destination + rows.destinationStep * static_cast<ptrdiff_t>(i),
              rows.source + rows.sourceStep * static_cast<ptrdiff_t>(i), rows.pixels, rows.key, lane);
}

// The same with two lanes: bytes i to i + 15 and i + 15 to i + 30, stored in
// that order so that the second lane has the last word on byte i + 15. Each
// byte gathers the equality of its pixel's three bytes with shuffles.
__attribute__((target("avx2"))) __m256i load2x16(const uint8_t* p) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(load16(p)), load16(p + 15), 1);
}

struct KeyLanes {
  __m256i key;
  __m256i byte[3];  // for each byte, the index of its pixel's first, second and third byte
  __m256i last;     // 0xFF at byte 15 of each lane
};

__attribute__((target("avx2"))) void makeKeyLanes(const uint8_t key[3], KeyLanes& lanes) {
  alignas(32) uint8_t pattern[32], index[3][32], last[32] = {};
  for (int b = 0; b < 32; ++b) {
    const int inLane = b % 16, first = inLane / 3 * 3;
    pattern[b] = key[inLane % 3];
    // Byte 15 has no pixel of its own in the lane: index 0x80 gives 0.
    for (int k = 0; k < 3; ++k) index[k][b] = static_cast<uint8_t>(inLane == 15 ? 0x80 : first + k);
  }
  last[15] = last[31] = 0xFF;
  lanes.key = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern));
  for (int k = 0; k < 3; ++k) lanes.byte[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(index[k]));
  lanes.last = _mm256_load_si256(reinterpret_cast<const __m256i*>(last));
}

__attribute__((target("avx2"))) void keyedAvx2(uint8_t* d, const uint8_t* s, size_t pixels, const uint8_t key[3],
                                               const KeyLanes& lanes, const KeyLane& lane) {
  const size_t bytes = pixels * 3;
  size_t i = 0;
  __m256i to = bytes >= 31 ? load2x16(d) : _mm256_setzero_si256();
  for (; i + 31 <= bytes; i += 30) {
    const __m256i from = load2x16(s + i);
    const __m256i equal = _mm256_cmpeq_epi8(from, lanes.key);
    const __m256i all = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(equal, lanes.byte[0]), _mm256_shuffle_epi8(equal, lanes.byte[1])),
        _mm256_shuffle_epi8(equal, lanes.byte[2]));
    const __m256i out = _mm256_blendv_epi8(from, to, _mm256_or_si256(all, lanes.last));
    if (i + 61 <= bytes) to = load2x16(d + i + 30);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 15), _mm256_extracti128_si256(out, 1));
  }
  keyedSse2(d + i, s + i, (bytes - i) / 3, key, lane);
}

__attribute__((target("avx2"))) void keyedRowsAvx2(const KeyedRows& rows) {
  const KeyLane lane = keyLane(rows.key);
  KeyLanes lanes;
  makeKeyLanes(rows.key, lanes);
  for (size_t i = 0; i < rows.rows; ++i)
    keyedAvx2(rows.destination + rows.destinationStep * static_cast<ptrdiff_t>(i),
              rows.source + rows.sourceStep * static_cast<ptrdiff_t>(i), rows.pixels, rows.key, lanes, lane);
}

// With byte masks the keyed copy needs no blend: 21 pixels (63 bytes) at a time
// are compared into a 64-bit mask, reduced to one bit per key pixel with
// integer shifts, and the other pixels stored through the mask. Masked-off
// bytes are neither read nor written, so the row's end needs no other loop.
__attribute__((target("avx512bw"))) void keyedRowsAvx512(const KeyedRows& rows) {
  alignas(64) uint8_t pattern[64];
  for (int b = 0, j = 0; b < 64; ++b, j = j == 2 ? 0 : j + 1) pattern[b] = rows.key[j];
  const __m512i keyBytes = _mm512_load_si512(pattern);
  constexpr uint64_t starts = 0x1249249249249249ull;  // bits 0, 3, ..., 60
  const size_t bytes = rows.pixels * 3;
  for (size_t row = 0; row < rows.rows; ++row) {
    uint8_t* d = rows.destination + rows.destinationStep * static_cast<ptrdiff_t>(row);
    const uint8_t* s = rows.source + rows.sourceStep * static_cast<ptrdiff_t>(row);
    for (size_t i = 0; i < bytes; i += 63) {
      const size_t n = bytes - i < 63 ? bytes - i : 63;
      const uint64_t valid = (uint64_t{1} << n) - 1;
      const __m512i from = _mm512_maskz_loadu_epi8(valid, s + i);
      const uint64_t equal = _mm512_mask_cmpeq_epi8_mask(valid, from, keyBytes);
      const uint64_t keyPixels = equal & (equal >> 1) & (equal >> 2) & starts;
      const uint64_t skip = keyPixels | keyPixels << 1 | keyPixels << 2;
      _mm512_mask_storeu_epi8(d + i, valid & ~skip, from);
    }
  }
}

__attribute__((target("avx512bw"))) void blendAvx512(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t k) {
  size_t i = 0;
  const __m512i zero = _mm512_setzero_si512();
  const __m512i factor = _mm512_set1_epi16(static_cast<short>(k));
  const __m512i multiplier = _mm512_set1_epi16(static_cast<short>(divisionMultiplier(k)));
  for (; i + 64 <= bytes; i += 64) {
    const __m512i to = _mm512_loadu_si512(d + i);
    const __m512i from = _mm512_loadu_si512(s + i);
    __m512i low =
        _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(to, zero), factor), _mm512_unpacklo_epi8(from, zero));
    __m512i high =
        _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(to, zero), factor), _mm512_unpackhi_epi8(from, zero));
    low = _mm512_mulhi_epu16(low, multiplier);
    high = _mm512_mulhi_epu16(high, multiplier);
    _mm512_storeu_si512(d + i, _mm512_packus_epi16(low, high));
  }
  blendAvx2(d + i, s + i, bytes - i, k);
}

#endif  // HARLO_X86_ROWS

bool supported(RowKernels kernels) {
  switch (kernels) {
    case RowKernels::portable: return true;
#ifdef HARLO_X86_ROWS
    case RowKernels::sse2: return true;
    case RowKernels::avx2: return __builtin_cpu_supports("avx2");
    case RowKernels::avx512: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512bw");
#endif
    default: return false;
  }
}

RowKernels& chosen() {
  static RowKernels kernels = bestRowKernels();
  return kernels;
}

}  // namespace

RowKernels bestRowKernels() {
  for (RowKernels k : {RowKernels::avx512, RowKernels::avx2, RowKernels::sse2})
    if (supported(k)) return k;
  return RowKernels::portable;
}

RowKernels activeRowKernels() { return chosen(); }

bool useRowKernels(RowKernels kernels) {
  if (!supported(kernels)) return false;
  chosen() = kernels;
  return true;
}

void blendRowTowards(uint8_t* destination, const uint8_t* source, size_t bytes, uint32_t k) {
  // k = 0 is the last step: the source exactly (its multiplier would not fit 16 bits).
  if (k == 0) {
    std::memmove(destination, source, bytes);
    return;
  }
  switch (chosen()) {
#ifdef HARLO_X86_ROWS
    case RowKernels::avx512: blendAvx512(destination, source, bytes, k); return;
    case RowKernels::avx2: blendAvx2(destination, source, bytes, k); return;
    case RowKernels::sse2: blendSse2(destination, source, bytes, k); return;
#endif
    default: blendPortable(destination, source, bytes, k); return;
  }
}

void copyRowsKeyed(const KeyedRows& rows) {
  switch (chosen()) {
#ifdef HARLO_X86_ROWS
    case RowKernels::avx512: keyedRowsAvx512(rows); return;
    case RowKernels::avx2: keyedRowsAvx2(rows); return;
    case RowKernels::sse2: keyedRowsSse2(rows); return;
#endif
    default: keyedRowsPortable(rows); return;
  }
}

}  // namespace harlo
