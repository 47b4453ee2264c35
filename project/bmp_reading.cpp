// BMP files of every kind a drawing program writes. Every read goes through
// `Bytes`, which answers 0 past the end of the data and says so, so a short or
// lying file is an ordinary case.
#include <algorithm>
#include <bit>

#include "project/picture_reading.h"

namespace harlo {
namespace {

struct Bytes {
  const uint8_t* data;
  size_t size;
  bool has(size_t at, size_t n) const { return at <= size && n <= size - at; }
  uint32_t u16(size_t at) const { return has(at, 2) ? uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 : 0; }
  uint32_t u32(size_t at) const { return has(at, 4) ? u16(at) | u16(at + 2) << 16 : 0; }
};

// Compression values of the information header.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// One colour channel under a bit mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t top = 0;  // the largest value under the mask
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    top = (uint64_t{1} << std::popcount(m >> shift)) - 1;
  }
  uint8_t of(uint32_t pixel) const {
    if (mask == 0) return 0;
    // A mask with gaps in it can give more than `top`: it is cut there.
    return static_cast<uint8_t>(std::min<uint64_t>((pixel & mask) >> shift, top) * 255 / top);
  }
};

struct Header {
  size_t infoSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // below 0 for rows top-down
  uint32_t bits = 0;
  uint32_t compression = kRgb;
  uint32_t coloursUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  size_t paletteAt = 0;
  size_t paletteEntry = 4;
};

bool readHeader(const Bytes& in, Header& h, std::string& reason) {
  h.infoSize = in.u32(14);
  if (!in.has(14, 4) || !in.has(14, h.infoSize) || h.infoSize < 12) {
    reason = "a damaged BMP file: its header is cut short";
    return false;
  }
  if (h.infoSize == 12) {
    // The core header of OS/2 and early Windows: 16-bit sizes, 3-byte palette entries.
    h.width = in.u16(18);
    h.height = in.u16(20);
    h.bits = in.u16(24);
    h.paletteEntry = 3;
  } else {
    // Windows' headers and OS/2's second one (16 to 64 bytes), which share
    // these fields as far as each goes.
    h.width = static_cast<int32_t>(in.u32(18));
    h.height = static_cast<int32_t>(in.u32(22));
    h.bits = in.u16(28);
    if (h.infoSize >= 20) h.compression = in.u32(30);
    if (h.infoSize >= 36) h.coloursUsed = in.u32(46);
  }
  h.paletteAt = 14 + h.infoSize;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    // The masks follow a 40-byte header, and stand inside the longer ones.
    const size_t count = h.compression == kAlphaBitFields || h.infoSize >= 56 ? 4 : 3;
    const size_t at = h.infoSize >= 52 ? 54 : 14 + h.infoSize;
    if (!in.has(at, count * 4)) {
      reason = "a damaged BMP file: its colour masks are cut short";
      return false;
    }
    for (size_t i = 0; i < count; ++i) h.masks[i] = in.u32(at + i * 4);
    if (h.infoSize < 52) h.paletteAt += count * 4;
  } else if (h.infoSize >= 56) {
    h.masks[3] = in.u32(66);  // an alpha mask without bit fields
  }
  return true;
}

bool validForm(const Header& h, std::string& reason) {
  const bool palette = h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8;
  const bool ok = (h.compression == kRgb && (palette || h.bits == 16 || h.bits == 24 || h.bits == 32)) ||
                  (h.compression == kRle8 && h.bits == 8) || (h.compression == kRle4 && h.bits == 4) ||
                  ((h.compression == kBitFields || h.compression == kAlphaBitFields) &&
                   (h.bits == 16 || h.bits == 32));
  if (!ok) {
    reason = "a BMP file of a kind that cannot be converted (" + std::to_string(h.bits) +
             " bits a pixel, compression " + std::to_string(h.compression) + ")";
    return false;
  }
  if (h.height < 0 && (h.compression == kRle8 || h.compression == kRle4)) {
    reason = "a damaged BMP file: compressed rows cannot run top-down";
    return false;
  }
  return true;
}

void put(DecodedPicture& p, int64_t x, int64_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  uint8_t* at = p.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
  at[0] = r, at[1] = g, at[2] = b, at[3] = a;
}

// The run-length forms: pairs of (count, index), or an escape (0, code).
// Pixels a delta or an early end skips stay black.
bool readRunLength(const Bytes& in, size_t at, const Header& h, const uint32_t* palette, uint32_t paletteSize,
                   DecodedPicture& p, std::string& reason) {
  const bool four = h.compression == kRle4;
  const auto paint = [&](int64_t x, int64_t y, uint32_t index) {
    if (x >= p.width || y < 0) return;
    const uint32_t c = index < paletteSize ? palette[index] : 0;
    // Rows run bottom-up: y counts from the bottom.
    put(p, x, p.height - 1 - y, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
  };
  int64_t x = 0, y = 0;
  while (y < p.height) {
    if (!in.has(at, 2)) {
      reason = "a damaged BMP file: its compressed rows are cut short";
      return false;
    }
    const uint32_t count = in.data[at], value = in.data[at + 1];
    at += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i, ++x)
        paint(x, y, four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
    } else if (value == 0) {
      x = 0, ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (!in.has(at, 2)) {
        reason = "a damaged BMP file: its compressed rows are cut short";
        return false;
      }
      x += in.data[at], y += in.data[at + 1];
      at += 2;
    } else {
      // A literal run of `value` pixels, padded to a whole 16-bit word.
      const size_t bytes = four ? (value + 1) / 2 : value;
      if (!in.has(at, bytes)) {
        reason = "a damaged BMP file: its compressed rows are cut short";
        return false;
      }
      for (uint32_t i = 0; i < value; ++i, ++x) {
        const uint32_t byte = in.data[at + (four ? i / 2 : i)];
        paint(x, y, four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
      }
      at += (bytes + 1) / 2 * 2;
    }
  }
  return true;
}

}  // namespace

bool readBmp(const uint8_t* data, size_t size, DecodedPicture& picture, std::string& reason) {
  const Bytes in{data, size};
  Header h;
  if (!readHeader(in, h, reason) || !validForm(h, reason)) return false;
  const int64_t height = h.height < 0 ? -h.height : h.height;
  if (!pictureSizeAccepted(h.width, height, reason)) return false;

  const size_t pixelsAt = in.u32(10);
  uint32_t palette[256] = {};
  uint32_t paletteSize = 0;
  if (h.bits <= 8) {
    paletteSize = h.coloursUsed == 0 || h.coloursUsed > (1u << h.bits) ? 1u << h.bits : h.coloursUsed;
    // Many programs write fewer entries than the depth allows and say nothing
    // of it: the palette is what fits before the pixels.
    const size_t room = pixelsAt > h.paletteAt ? (pixelsAt - h.paletteAt) / h.paletteEntry : 0;
    paletteSize = static_cast<uint32_t>(std::min<size_t>(paletteSize, room));
    if (paletteSize == 0 || !in.has(h.paletteAt, paletteSize * h.paletteEntry)) {
      reason = "a damaged BMP file: its palette is missing or cut short";
      return false;
    }
    for (uint32_t i = 0; i < paletteSize; ++i) {
      const size_t at = h.paletteAt + i * h.paletteEntry;
      palette[i] = uint32_t{in.data[at + 2]} << 16 | uint32_t{in.data[at + 1]} << 8 | in.data[at];
    }
  }
  picture.width = static_cast<int32_t>(h.width);
  picture.height = static_cast<int32_t>(height);
  picture.rgba.assign(static_cast<size_t>(h.width) * static_cast<size_t>(height) * 4, 0);
  for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
  if (h.compression == kRle8 || h.compression == kRle4) {
    if (readRunLength(in, pixelsAt, h, palette, paletteSize, picture, reason)) return true;
    picture = DecodedPicture{};
    return false;
  }

  const size_t stride = (static_cast<size_t>(h.width) * h.bits + 31) / 32 * 4;
  if (!in.has(pixelsAt, stride * static_cast<size_t>(height))) {
    reason = "a damaged BMP file: its rows are cut short";
    picture = DecodedPicture{};
    return false;
  }
  if (h.compression == kRgb && h.bits == 16) h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
  if (h.compression == kRgb && h.bits == 32) h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  bool anyAlpha = false;
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* line = in.data + pixelsAt + static_cast<size_t>(row) * stride;
    const int64_t y = h.height < 0 ? row : height - 1 - row;
    for (int64_t x = 0; x < h.width; ++x) {
      const size_t bx = static_cast<size_t>(x);
      if (h.bits <= 8) {
        const size_t bit = bx * h.bits;
        const uint32_t index = (line[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        const uint32_t c = index < paletteSize ? palette[index] : 0;
        put(picture, x, y, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
      } else if (h.bits == 24) {
        put(picture, x, y, line[bx * 3 + 2], line[bx * 3 + 1], line[bx * 3]);
      } else {
        const uint32_t pixel = h.bits == 16 ? in.u16(static_cast<size_t>(line - in.data) + bx * 2)
                                            : in.u32(static_cast<size_t>(line - in.data) + bx * 4);
        const uint8_t a = alpha.mask ? alpha.of(pixel) : 255;
        anyAlpha = anyAlpha || a != 0;
        put(picture, x, y, red.of(pixel), green.of(pixel), blue.of(pixel), a);
      }
    }
  }
  // Many programs write an alpha mask over bytes they leave at 0: a picture
  // with no pixel above 0 there is meant opaque.
  if (alpha.mask && !anyAlpha)
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
  return true;
}

}  // namespace harlo
