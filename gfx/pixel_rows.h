#pragma once
// The inner loops of the alpha transition and of blitKeyed, over one row of
// pixel bytes at a time, with vector versions chosen by what the processor can
// do. Every version gives the same bytes as the portable one.
#include <cstddef>
#include <cstdint>

namespace harlo {

// Each byte becomes (destination x k + source) / (k + 1), truncated; k is 0 to 4.
void blendRowTowards(uint8_t* destination, const uint8_t* source, size_t bytes, uint32_t k);

// Rows of `pixels` 3-byte pixels, each `step` bytes after the one before
// (negative for rows stored bottom-up).
struct KeyedRows {
  uint8_t* destination;
  ptrdiff_t destinationStep;
  const uint8_t* source;
  ptrdiff_t sourceStep;
  size_t pixels;
  size_t rows;
  const uint8_t* key;  // 3 bytes
};
// Copies each pixel whose bytes are not all equal to the key's. No destination
// row may overlap a source row.
void copyRowsKeyed(const KeyedRows& rows);

// Which versions run; the best the processor offers unless a test chose.
enum class RowKernels { portable, sse2, avx2, avx512 };
RowKernels bestRowKernels();
RowKernels activeRowKernels();
// False (and nothing changes) when the processor cannot run them.
bool useRowKernels(RowKernels kernels);

}  // namespace harlo
