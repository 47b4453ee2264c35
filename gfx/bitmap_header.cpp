/*
 * Decodes the two headers at the start of a BMP and names the first reason a picture cannot be
 * used as a plain 24-bit, uncompressed, bottom-up bitmap. The check goes from signature to header
 * fields to length, so a file with several problems reports only the earliest. Header fields are
 * assembled byte by byte as little-endian, whatever the host's byte order.
 */
#include "gfx/bitmap_header.h"

#include <cstring>

#include "gfx/bitmap_loader.h"

namespace harlo {
namespace {

uint32_t little32(const uint8_t* p) {
  // The top byte is widened to unsigned before its shift, because 0x80 or more shifted by 24 does
  // not fit a signed int.
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool startsWith(const uint8_t* data, size_t size, const char* signature, size_t length) {
  // The length test comes first so that memcmp never reads past a short input.
  return size >= length && std::memcmp(data, signature, length) == 0;
}

}  // namespace

BitmapHeader readBitmapHeader(const uint8_t (&fileHeader)[bitmapFileHeaderSize],
                              const uint8_t (&infoHeader)[bitmapInfoHeaderSize]) {
  BitmapHeader header;
  header.mark[0] = fileHeader[0];
  header.mark[1] = fileHeader[1];
  header.fileSize = little32(fileHeader + 2);
  header.pixelOffset = little32(fileHeader + 10);
  header.infoSize = little32(infoHeader + 0);
  header.width = static_cast<int32_t>(little32(infoHeader + 4));
  header.height = static_cast<int32_t>(little32(infoHeader + 8));
  header.planes = little16(infoHeader + 12);
  header.bitCount = little16(infoHeader + 14);
  header.compression = little32(infoHeader + 16);
  return header;
}

uint64_t bitmapExpectedSize(const BitmapHeader& header) {
  if (header.width <= 0 || header.height <= 0) return 0;
  const uint64_t rowBytes = static_cast<uint64_t>(header.width) * 3;
  // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, padded to 16.
  const uint64_t padded = (rowBytes + 3) / 4 * 4;
  return bitmapHeadersSize + padded * static_cast<uint64_t>(header.height);
}

BitmapProblem bitmapProblem(const uint8_t* data, size_t size) {
  if (startsWith(data, size, "\x89PNG", 4)) return BitmapProblem::png;
  if (startsWith(data, size, "\xFF\xD8\xFF", 3)) return BitmapProblem::jpeg;
  if (startsWith(data, size, "GIF8", 4)) return BitmapProblem::gif;
  if (!startsWith(data, size, "BM", 2)) return BitmapProblem::notBitmap;
  if (size < bitmapHeadersSize) return BitmapProblem::shortHeader;
  uint8_t fileHeader[bitmapFileHeaderSize];
  uint8_t infoHeader[bitmapInfoHeaderSize];
  std::memcpy(fileHeader, data, sizeof fileHeader);
  std::memcpy(infoHeader, data + sizeof fileHeader, sizeof infoHeader);
  const BitmapHeader header = readBitmapHeader(fileHeader, infoHeader);
  // The loader refuses such a header before it looks at anything else.
  if (header.width > 0 && header.height > 0 && bitmapTooLarge(header.width, header.height))
    return BitmapProblem::tooLarge;
  if (header.bitCount != 24) return BitmapProblem::notTrueColour;
  if (header.compression != 0) return BitmapProblem::compressed;
  if (header.infoSize != bitmapInfoHeaderSize || header.pixelOffset != bitmapHeadersSize)
    return BitmapProblem::longHeader;
  if (header.height < 0) return BitmapProblem::topDown;
  if (header.width <= 0 || header.height == 0) return BitmapProblem::empty;
  // Both dimensions are positive here, so the expected size is not the 0 given for empty pictures.
  // Extra bytes after the last row are accepted.
  if (size < bitmapExpectedSize(header)) return BitmapProblem::cutShort;
  return BitmapProblem::none;
}

}  // namespace harlo
