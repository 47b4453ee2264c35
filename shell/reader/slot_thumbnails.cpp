/*
 * Shrinks a picture to a thumbnail, packs it into a fixed-size checksummed file and reads it back.
 * The hash of a slot's record ties the two together: it is stored when the thumbnail is made, and
 * readThumbnail compares it with the hash its caller passes. A thumbnail is handed back only if
 * size, magic, dimensions, checksum and record hash all agree; otherwise it comes back empty.
 */
#include "shell/reader/slot_thumbnails.h"

#include <cstring>

#include "gfx/surface.h"
#include "platform/core/save_location.h"

namespace harlo {
namespace {

constexpr char magic[8] = {'H', 'R', 'L', 'T', 'H', 'M', 'B', '1'};
constexpr size_t hashAt = 8;
constexpr size_t sizeAt = 16;
constexpr size_t pixelsAt = 20;
constexpr size_t pixelBytes = size_t{thumbnailWidth} * thumbnailHeight * 3;
constexpr size_t checksumAt = pixelsAt + pixelBytes;
// Ties the offsets here to the size in the header: 20 + 57600 + 4 = 57624. A field moved or
// resized in only one of them stops the build.
static_assert(checksumAt + 4 == thumbnailFileSize);
constexpr int block = 4;

uint32_t fnv32(const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

void put(std::vector<uint8_t>& out, size_t at, uint64_t value, int bytes) {
  // Lowest byte first. out must already reach at + bytes, as nothing is appended.
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t get(const uint8_t* in, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint64_t{in[i]} << (8 * i);
  return value;
}

}  // namespace

uint64_t slotRecordHash(const uint8_t* record, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ record[i]) * 1099511628211ull;
  return hash;
}

Thumbnail makeThumbnail(const Surface* picture, uint64_t recordHash) {
  Thumbnail thumbnail;
  thumbnail.recordHash = recordHash;
  // A missing or too small picture returns this black image at full size, still carrying the
  // record hash. A larger one gives only its top left 640 x 480.
  thumbnail.rgb.assign(pixelBytes, 0);
  if (!picture || picture->width < thumbnailWidth * block || picture->height < thumbnailHeight * block)
    return thumbnail;
  // The stride counts pixels, so three bytes each make the row's length.
  const size_t rowBytes = static_cast<size_t>(picture->stride) * 3;
  for (int ty = 0; ty < thumbnailHeight; ++ty) {
    for (int tx = 0; tx < thumbnailWidth; ++tx) {
      unsigned sum[3] = {0, 0, 0};  // blue, green, red
      for (int dy = 0; dy < block; ++dy) {
        const int y = ty * block + dy;
        // The picture's rows are stored from the bottom up, the thumbnail's from the top: with a
        // height of 480, row y = 0 is read from stored row 479.
        const uint8_t* from = picture->pixels + static_cast<size_t>(picture->height - 1 - y) * rowBytes +
                              static_cast<size_t>(tx * block) * 3;
        for (int dx = 0; dx < block * 3; dx += 3) {
          sum[0] += from[dx];
          sum[1] += from[dx + 1];
          sum[2] += from[dx + 2];
        }
      }
      uint8_t* to = &thumbnail.rgb[(static_cast<size_t>(ty) * thumbnailWidth + static_cast<size_t>(tx)) * 3];
      constexpr unsigned count = block * block;
      // Adding half the count rounds to the nearest value: a sum of 24 over 16 pixels gives 32 /
      // 16 = 2, and the largest, 4080, still gives 255. The indexes run backwards to turn blue,
      // green, red into red, green, blue.
      to[0] = static_cast<uint8_t>((sum[2] + count / 2) / count);
      to[1] = static_cast<uint8_t>((sum[1] + count / 2) / count);
      to[2] = static_cast<uint8_t>((sum[0] + count / 2) / count);
    }
  }
  return thumbnail;
}

std::vector<uint8_t> encodeThumbnail(const Thumbnail& thumbnail) {
  std::vector<uint8_t> out(thumbnailFileSize, 0);
  std::memcpy(out.data(), magic, sizeof magic);
  put(out, hashAt, thumbnail.recordHash, 8);
  put(out, sizeAt, thumbnailWidth, 2);
  put(out, sizeAt + 2, thumbnailHeight, 2);
  // Pixels of any other length are left out, and the file is written black but well formed.
  if (thumbnail.rgb.size() == pixelBytes) std::memcpy(out.data() + pixelsAt, thumbnail.rgb.data(), pixelBytes);
  // Must come last, since it hashes all the bytes filled in above.
  put(out, checksumAt, fnv32(out.data(), checksumAt), 4);
  return out;
}

bool decodeThumbnail(const uint8_t* data, size_t size, Thumbnail& thumbnail) {
  thumbnail = Thumbnail{};
  // The exact size is checked first; the fixed offsets below rely on it.
  if (size != thumbnailFileSize || std::memcmp(data, magic, sizeof magic) != 0) return false;
  if (get(data + sizeAt, 2) != thumbnailWidth || get(data + sizeAt + 2, 2) != thumbnailHeight) return false;
  if (get(data + checksumAt, 4) != fnv32(data, checksumAt)) return false;
  thumbnail.recordHash = get(data + hashAt, 8);
  thumbnail.rgb.assign(data + pixelsAt, data + pixelsAt + pixelBytes);
  return true;
}

WriteResult writeThumbnail(const char* name, const Thumbnail& thumbnail) {
  const std::vector<uint8_t> bytes = encodeThumbnail(thumbnail);
  return writeSavedFile(name, bytes.data(), bytes.size());
}

bool readThumbnail(const char* name, uint64_t recordHash, Thumbnail& thumbnail) {
  std::vector<uint8_t> bytes;
  // One byte beyond the size tells a long file from a whole one.
  if (!readFile(savedFileToRead(name), bytes, thumbnailFileSize + 1) ||
      !decodeThumbnail(bytes.data(), bytes.size(), thumbnail))
    return false;
  // An intact file can still belong to an earlier save of the slot; its record hash then differs
  // and the picture is dropped.
  if (thumbnail.recordHash == recordHash) return true;
  thumbnail = Thumbnail{};
  return false;
}

}  // namespace harlo
