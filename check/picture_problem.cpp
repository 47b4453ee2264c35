/*
 * Turns what bitmapProblem finds in a picture's bytes into the sentence the author reads.
 * pictureProblemText asks for the problem, takes from the headers the numbers a sentence may
 * quote, and picks the wording by problem. pictureConversionCommand gives the command that several
 * of those wordings end with. Nothing is kept from one call to the next.
 */
#include "check/picture_problem.h"

#include <cstring>

#include "gfx/bitmap_header.h"

namespace harlo {

std::string pictureConversionCommand(const std::string& source, const std::string& converted) {
  // The BMP3: prefix makes ImageMagick write the version 3 form with the 40-byte information
  // header, and TrueColor keeps it from choosing a palette.
  return "convert " + source + " -type TrueColor BMP3:" + converted;
}

std::string pictureProblemText(const uint8_t* data, size_t size, const std::string& source,
                               const std::string& converted) {
  const BitmapProblem problem = bitmapProblem(data, size);
  BitmapHeader header{};
  // With fewer than 54 bytes the copies below would read past the end of data, so the header stays
  // all zero. The png, jpeg, gif, notBitmap and shortHeader wordings quote none of its fields.
  if (size >= static_cast<size_t>(bitmapHeadersSize)) {
    uint8_t file[bitmapFileHeaderSize];
    uint8_t info[bitmapInfoHeaderSize];
    std::memcpy(file, data, sizeof file);
    // The information header follows the file header at once: 14 + 40 = 54 bytes.
    std::memcpy(info, data + sizeof file, sizeof info);
    header = readBitmapHeader(file, info);
  }
  const std::string dimensions = std::to_string(header.width) + " x " + std::to_string(header.height);
  const std::string fix = "; convert it with ImageMagick: " + pictureConversionCommand(source, converted);
  const std::string onlyBmp = ", and the player shows only 24-bit BMP pictures" + fix;
  switch (problem) {
    case BitmapProblem::none: return "";
    case BitmapProblem::png: return "is a PNG file" + onlyBmp;
    case BitmapProblem::jpeg: return "is a JPEG file" + onlyBmp;
    case BitmapProblem::gif: return "is a GIF file" + onlyBmp;
    case BitmapProblem::notBitmap: return "is not a BMP file (it does not begin with \"BM\"): the player draws nothing";
    case BitmapProblem::shortHeader: return "is shorter than the 54 header bytes of a BMP: the player draws it white";
    case BitmapProblem::tooLarge:
      return "claims " + dimensions +
             " pixels, more than the player draws (at most 32,768 a side and 64 MiB of pixel rows): it shows "
             "nothing" + fix;
    case BitmapProblem::notTrueColour:
      return "is a BMP of " + std::to_string(header.bitCount) +
             " bits per pixel, and the player reads every picture as 24-bit: it comes out garbled" + fix;
    case BitmapProblem::compressed:
      return "is a compressed BMP (compression " + std::to_string(header.compression) +
             "), and the player reads the rows as they are stored: it comes out garbled" + fix;
    case BitmapProblem::longHeader:
      return "has a " + std::to_string(header.infoSize) + "-byte information header with its pixels at byte " +
             std::to_string(header.pixelOffset) +
             ", and the player reads the pixels from byte 54: the picture comes out shifted" + fix;
    case BitmapProblem::topDown:
      return "stores its rows top-down (its height is negative), and the player draws nothing for it" + fix;
    case BitmapProblem::empty: return "is " + dimensions + " pixels: there is nothing to draw";
    case BitmapProblem::cutShort:
      // Rows are stored bottom-up, so a file that ends early lacks the top of the picture.
      return "is cut short: " + std::to_string(size) + " bytes, where " + dimensions + " pixels need " +
             std::to_string(bitmapExpectedSize(header)) + "; the rows that are missing, at the top, come out white";
  }
  return "";
}

}  // namespace harlo
