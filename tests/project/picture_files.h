#pragma once
// PNG and JPEG files written in memory, for the tests of pictures and projects.
#include <cstdint>
#include <vector>

namespace harlo::test {

// A PNG of w x h from rows of red, green, blue and alpha.
std::vector<uint8_t> pngOf(int w, int h, const std::vector<uint8_t>& rgba);
// A JPEG of w x h from rows of red, green and blue.
std::vector<uint8_t> jpegFromRgb(int w, int h, const std::vector<uint8_t>& rgb, int quality);
// A JPEG of w x h in one colour.
std::vector<uint8_t> jpegOf(int w, int h, uint8_t r, uint8_t g, uint8_t b);

}  // namespace harlo::test
