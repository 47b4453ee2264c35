#pragma once
// A picture an author has (picture_reading.h) in the one form the player
// shows: a BMP with the 54-byte header, 24 bits a pixel, uncompressed,
// bottom-up rows padded to four bytes.
//
// Transparency: the player leaves out every pixel of a character that has the
// colour of its top-left pixel, so a pixel less than half opaque becomes the
// key colour (magenta unless the project names another), and every other pixel
// its own colour at full strength: edges stay hard, with no fringe of the key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "project/picture_reading.h"

namespace harlo {

constexpr uint32_t defaultKeyColour = 0xFF00FF;  // 0xRRGGBB

// The BMP bytes of `picture`.
std::vector<uint8_t> playerBitmap(const DecodedPicture& picture, uint32_t keyColour);

// Reads the file's bytes and writes them as the player's BMP into `bitmap`;
// false with the reason when the file cannot be read as a picture.
bool convertPicture(const uint8_t* data, size_t size, uint32_t keyColour, std::vector<uint8_t>& bitmap,
                    std::string& reason);

}  // namespace harlo
