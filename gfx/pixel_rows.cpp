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

[[gnu::always_inline]] inline bool isKey(const uint8_t* pixel, const uint8_t key[3]) {
  return pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2];
}

[[gnu::always_inline]] inline void keyedPortable(uint8_t* d, const uint8_t* s, size_t pixels, const uint8_t key[3]) {
  for (size_t j = 0; j < pixels; ++j, s += 3, d += 3)
    if (!isKey(s, key)) std::memcpy(d, s, 3);
}

void keyedRowsPortable(const KeyedRows& rows) {
  for (size_t i = 0; i < rows.rows; ++i)
    keyedPortable(rows.destination + rows.destinationStep * static_cast<ptrdiff_t>(i),
                  rows.source + rows.sourceStep * static_cast<ptrdiff_t>(i), rows.pixels, rows.key);
}

#ifdef HARLO_X86_ROWS

// Each wider set finishes a row's tail with the narrower set's steps inlined,
// so in its own encoding, and clears the upper halves of the vector registers
// before it returns (_mm256_zeroupper). Legacy SSE code that runs while they
// are dirty pays a state switch, or a false dependency, on every row on many
// processors.
#define HARLO_ROW_STEP __attribute__((always_inline)) inline

// Vector blend: bytes widened to 16 bits, d x k + s, then the high half of the
// product with the multiplier (which fits 16 bits for k >= 1).
// `divisor` is divisionMultiplier(k), worked out by the caller before it
// touches a wide register (unoptimized, it is a call).
HARLO_ROW_STEP size_t blendSteps16(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t k, uint32_t divisor) {
  size_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  const __m128i factor = _mm_set1_epi16(static_cast<short>(k));
  const __m128i multiplier = _mm_set1_epi16(static_cast<short>(divisor));
  for (; i + 16 <= bytes; i += 16) {
    const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(to, zero), factor), _mm_unpacklo_epi8(from, zero));
    __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(to, zero), factor), _mm_unpackhi_epi8(from, zero));
    low = _mm_mulhi_epu16(low, multiplier);
    high = _mm_mulhi_epu16(high, multiplier);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(low, high));
  }
  return i;
}

void blendSse2(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t k) {
  const size_t i = blendSteps16(d, s, bytes, k, divisionMultiplier(k));
  blendPortable(d + i, s + i, bytes - i, k);
}

// With pairs of bytes (destination, source) and the factors (k, 1), one
// multiply-add gives d x k + s in 16 bits (at most 5 x 255, no saturation).
// Unpacking and packing both work within 128-bit lanes, so the bytes come back
// in their places.
__attribute__((target("avx2"))) void blendAvx2(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t k) {
  const uint32_t divisor = divisionMultiplier(k);
  const __m256i factors = _mm256_set1_epi16(static_cast<short>(k | 1u << 8));
  const __m256i multiplier = _mm256_set1_epi16(static_cast<short>(divisor));
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i to = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(to, from), factors);
    const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(to, from), factors);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        _mm256_packus_epi16(_mm256_mulhi_epu16(low, multiplier), _mm256_mulhi_epu16(high, multiplier)));
  }
  i += blendSteps16(d + i, s + i, bytes - i, k, divisor);
  _mm256_zeroupper();
  blendPortable(d + i, s + i, bytes - i, k);
}

// The same 64 bytes at a time; the row's last bytes go through byte masks, so
// no narrower loop is needed (masked loads and stores are slower than plain
// ones, so only the last step uses them).
__attribute__((target("avx2,avx512bw"))) HARLO_ROW_STEP __m512i blend64(__m512i to, __m512i from, __m512i factors,
                                                                       __m512i multiplier) {
  const __m512i low = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(to, from), factors);
  const __m512i high = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(to, from), factors);
  return _mm512_packus_epi16(_mm512_mulhi_epu16(low, multiplier), _mm512_mulhi_epu16(high, multiplier));
}

__attribute__((target("avx2,avx512bw"))) void blendAvx512(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t k) {
  const uint32_t divisor = divisionMultiplier(k);
  const __m512i factors = _mm512_set1_epi16(static_cast<short>(k | 1u << 8));
  const __m512i multiplier = _mm512_set1_epi16(static_cast<short>(divisor));
  size_t i = 0;
  for (; i + 64 <= bytes; i += 64)
    _mm512_storeu_si512(d + i, blend64(_mm512_loadu_si512(d + i), _mm512_loadu_si512(s + i), factors, multiplier));
  if (i < bytes) {
    const __mmask64 valid = (uint64_t{1} << (bytes - i)) - 1;
    _mm512_mask_storeu_epi8(d + i, valid,
                            blend64(_mm512_maskz_loadu_epi8(valid, d + i), _mm512_maskz_loadu_epi8(valid, s + i), factors,
                                    multiplier));
  }
  _mm256_zeroupper();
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

HARLO_ROW_STEP KeyLane keyLane(const uint8_t key[3]) {
  alignas(16) uint8_t pattern[16], starts[16] = {}, last[16] = {};
  for (int b = 0, j = 0; b < 16; ++b, j = j == 2 ? 0 : j + 1) pattern[b] = key[j];
  for (int b = 0; b < 15; b += 3) starts[b] = 0xFF;
  last[15] = 0xFF;
  return {_mm_load_si128(reinterpret_cast<const __m128i*>(pattern)),
          _mm_load_si128(reinterpret_cast<const __m128i*>(starts)),
          _mm_load_si128(reinterpret_cast<const __m128i*>(last))};
}

HARLO_ROW_STEP __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The 15-byte steps over a row of `bytes`; returns the bytes done.
HARLO_ROW_STEP size_t keyedSteps15(uint8_t* d, const uint8_t* s, size_t bytes, const KeyLane& lane) {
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
  return i;
}

void keyedRowsSse2(const KeyedRows& rows) {
  const KeyLane lane = keyLane(rows.key);
  const size_t bytes = rows.pixels * 3;
  for (size_t r = 0; r < rows.rows; ++r) {
    uint8_t* d = rows.destination + rows.destinationStep * static_cast<ptrdiff_t>(r);
    const uint8_t* s = rows.source + rows.sourceStep * static_cast<ptrdiff_t>(r);
    const size_t i = keyedSteps15(d, s, bytes, lane);
    keyedPortable(d + i, s + i, (bytes - i) / 3, rows.key);
  }
}

// 32 pixels (96 bytes) in three vectors at a time. The byte equalities become
// a 96-bit mask, reduced to one bit per key pixel and spread back over its
// three bytes with integer shifts, and each vector's 32 bits return to byte
// masks for the blend. A block of key pixels only, or with no byte of the key
// in place (so no key pixel), is decided from the three masks alone: pictures
// are mostly such runs, and they are skipped or stored whole.
__attribute__((target("avx2"))) HARLO_ROW_STEP __m256i load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) HARLO_ROW_STEP uint32_t equalBits(__m256i bytes, __m256i key) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, key)));
}

// Stores `from` at `to` except where `skip` has a bit (bit j for byte j).
__attribute__((target("avx2"))) HARLO_ROW_STEP void storeUnskipped(uint8_t* to, __m256i from, uint32_t skip) {
  if (skip == ~0u) return;
  __m256i* at = reinterpret_cast<__m256i*>(to);
  if (skip == 0) {
    _mm256_storeu_si256(at, from);
    return;
  }
  // Byte j takes bit j: the word's byte j / 8 in every byte of that group,
  // then the group's own bit.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3,
                                          3, 3, 3, 3, 3, 3, 3);
  const __m256i select = _mm256_set1_epi64x(static_cast<int64_t>(0x8040201008040201ull));
  const __m256i word = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(skip)), spread);
  const __m256i keep = _mm256_cmpeq_epi8(_mm256_and_si256(word, select), select);
  _mm256_storeu_si256(at, _mm256_blendv_epi8(from, _mm256_loadu_si256(at), keep));
}

__attribute__((target("avx2"))) void keyedRowsAvx2(const KeyedRows& rows) {
  alignas(32) uint8_t pattern[96];
  for (int b = 0; b < 96; ++b) pattern[b] = rows.key[b % 3];
  const __m256i key0 = load32(pattern), key1 = load32(pattern + 32), key2 = load32(pattern + 64);
  constexpr uint64_t startsLow = 0x9249249249249249ull;  // pixel starts in bits 0 to 63: 0, 3, ..., 63
  constexpr uint64_t startsHigh = 0x24924924ull;         // and in bits 64 to 95: 66, ..., 93, less 64
  const KeyLane lane = keyLane(rows.key);
  const size_t bytes = rows.pixels * 3;
  for (size_t r = 0; r < rows.rows; ++r) {
    uint8_t* d = rows.destination + rows.destinationStep * static_cast<ptrdiff_t>(r);
    const uint8_t* s = rows.source + rows.sourceStep * static_cast<ptrdiff_t>(r);
    size_t i = 0;
    for (; i + 96 <= bytes; i += 96) {
      const __m256i from0 = load32(s + i), from1 = load32(s + i + 32), from2 = load32(s + i + 64);
      const uint32_t m0 = equalBits(from0, key0), m1 = equalBits(from1, key1), m2 = equalBits(from2, key2);
      if ((m0 & m1 & m2) == ~0u) continue;
      if ((m0 | m1 | m2) == 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), from0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 32), from1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 64), from2);
        continue;
      }
      const uint64_t low = m0 | uint64_t{m1} << 32, high = m2;
      const uint64_t keyLow = low & (low >> 1 | high << 63) & (low >> 2 | high << 62) & startsLow;
      const uint64_t keyHigh = high & (high >> 1) & (high >> 2) & startsHigh;
      // The pixel that starts at bit 63 reaches into bits 64 and 65.
      const uint64_t skipLow = keyLow | keyLow << 1 | keyLow << 2;
      const uint64_t skipHigh = keyHigh | keyHigh << 1 | keyHigh << 2 | keyLow >> 63 | keyLow >> 62;
      storeUnskipped(d + i, from0, static_cast<uint32_t>(skipLow));
      storeUnskipped(d + i + 32, from1, static_cast<uint32_t>(skipLow >> 32));
      storeUnskipped(d + i + 64, from2, static_cast<uint32_t>(skipHigh));
    }
    i += keyedSteps15(d + i, s + i, bytes - i, lane);
    keyedPortable(d + i, s + i, (bytes - i) / 3, rows.key);
  }
  _mm256_zeroupper();
}

// With byte masks the keyed copy needs no blend: 21 pixels (63 bytes) at a time
// are compared into a 64-bit mask, reduced to one bit per key pixel with
// integer shifts, and the other pixels stored through the mask. Masked-off
// bytes are neither read nor written, so the row's end needs no other loop.
// Runs of key pixels, or of bytes none of which matches the key in place, skip
// the reduction as in the AVX2 loop.
__attribute__((target("avx2,avx512bw"))) void keyedRowsAvx512(const KeyedRows& rows) {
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
      if (equal == valid) continue;
      if (equal == 0) {
        _mm512_mask_storeu_epi8(d + i, valid, from);
        continue;
      }
      const uint64_t keyPixels = equal & (equal >> 1) & (equal >> 2) & starts;
      const uint64_t skip = keyPixels | keyPixels << 1 | keyPixels << 2;
      _mm512_mask_storeu_epi8(d + i, valid & ~skip, from);
    }
  }
  _mm256_zeroupper();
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
