#pragma once
// What to tell an author about a picture the player cannot show as meant, and
// the ImageMagick command that writes it in the form the player reads: a 24-bit
// uncompressed BMP with the 54-byte header and bottom-up rows. Shared by the
// game check and harlo-archive create, so that both say the same thing.
#include <cstddef>
#include <cstdint>
#include <string>

namespace harlo {

// "" when the player shows the picture as it is; otherwise what is wrong and
// what it looks like in the player ("is a PNG file, ..."), followed, where a
// conversion helps, by "; convert it with ImageMagick: " and the command that
// reads `source` and writes `converted`. Only the first min(size, 54) bytes
// of `data` are read (the headers, or the mark of another format): the rest
// of the picture counts by its size alone.
std::string pictureProblemText(const uint8_t* data, size_t size, const std::string& source,
                               const std::string& converted);

// The command that converts `source` into the BMP the player reads.
std::string pictureConversionCommand(const std::string& source, const std::string& converted);

}  // namespace harlo
