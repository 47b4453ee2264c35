#pragma once
// Rows of the engine's 3-byte blue-green-red pixels as the 0xFFRRGGBB words of
// a 32-bit Qt image, in one pass: the picture canvas's inner loop. Vector
// versions where the processor has them; each gives the same words as the
// portable one and reads nothing past the row's `count` pixels.
#include <cstdint>
#include <vector>

namespace harlo {

using Rgb32Rows = void (*)(uint32_t* target, const uint8_t* source, int count);

void rgb32RowsPortable(uint32_t* target, const uint8_t* source, int count);
// The versions this processor runs, the portable one first, the best last.
std::vector<Rgb32Rows> rgb32RowsHere();
Rgb32Rows bestRgb32Rows();

}  // namespace harlo
