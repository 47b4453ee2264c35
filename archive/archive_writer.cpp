/*
 * Builds a resource archive in memory, innermost layer first, and hands it to the disk in one
 * call. Each file becomes a complete gzip member around a raw deflate stream; the members are then
 * laid end to end, each behind its tar header and padded to whole blocks. A failed compression
 * comes back as an empty vector, which stops the archive before the target file is touched.
 */
#include "archive/archive_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/files.h"

namespace harlo {
namespace {

void putLittle32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes `value` as `digits` octal digits and a NUL into field.
void putOctal(uint8_t* field, int digits, uint64_t value) {
  // Filled from the last digit back, so short values get leading zeros: 0644 in 7 digits becomes
  // "0000644". The value must fit, as higher bits are dropped; the NUL takes one byte beyond the
  // digits.
  for (int i = digits - 1; i >= 0; --i) {
    field[i] = static_cast<uint8_t>('0' + (value & 7));
    value >>= 3;
  }
  field[digits] = 0;
}

}  // namespace

std::vector<uint8_t> gzipCompress(const std::vector<uint8_t>& data, const GzipOptions& options) {
  std::vector<uint8_t> out = {0x1F, 0x8B, 8, 0};
  uint8_t flags = 0;
  if (options.headerCrc) flags |= 0x02;
  if (!options.extra.empty()) flags |= 0x04;
  if (!options.fileName.empty()) flags |= 0x08;
  if (!options.comment.empty()) flags |= 0x10;
  out[3] = flags;
  putLittle32(out, options.modificationTime);
  out.push_back(options.level >= 9 ? 2 : 0);  // XFL
  out.push_back(3);                            // OS: Unix
  if (!options.extra.empty()) {
    // The length goes out in two bytes, so a longer field is cut to what they can express.
    const size_t n = std::min<size_t>(options.extra.size(), 65535);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.insert(out.end(), options.extra.begin(), options.extra.begin() + static_cast<long>(n));
  }
  if (!options.fileName.empty()) {
    out.insert(out.end(), options.fileName.begin(), options.fileName.end());
    out.push_back(0);
  }
  if (!options.comment.empty()) {
    out.insert(out.end(), options.comment.begin(), options.comment.end());
    out.push_back(0);
  }
  if (options.headerCrc) {
    // Taken once the optional fields are in, since it covers every header byte before it; only the
    // low 16 bits are stored.
    const uLong crc = crc32(0, out.data(), static_cast<uInt>(out.size()));
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
  }

  // zlib counts in 32-bit units: feed and drain in pieces that fit.
  constexpr size_t kPiece = size_t{1} << 30;
  z_stream z{};
  // Negative window bits ask zlib for raw deflate, because the gzip header and trailer are written
  // by hand here.
  if (deflateInit2(&z, options.level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  const size_t start = out.size();
  out.resize(start + deflateBound(&z, data.size()) + 16);
  size_t fed = 0;
  size_t written = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    if (z.avail_in == 0 && fed < data.size()) {
      const size_t n = std::min(kPiece, data.size() - fed);
      z.next_in = const_cast<Bytef*>(data.data() + fed);
      z.avail_in = static_cast<uInt>(n);
      fed += n;
    }
    const size_t room = std::min(kPiece, out.size() - start - written);
    z.next_out = out.data() + start + written;
    z.avail_out = static_cast<uInt>(room);
    // Z_FINISH is passed once the last piece has been handed over, which for empty data is the
    // first call. Any result but Z_OK ends the loop, and only Z_STREAM_END counts as success.
    result = deflate(&z, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    written += room - z.avail_out;
  }
  deflateEnd(&z);
  if (result != Z_STREAM_END) return {};
  out.resize(start + written);

  putLittle32(out, static_cast<uint32_t>(crc32_z(0, data.data(), data.size())));
  putLittle32(out, static_cast<uint32_t>(data.size()));
  return out;
}

void tarHeader(const std::string& name, uint64_t size, uint32_t modificationTime, uint8_t (&header)[512]) {
  std::memset(header, 0, sizeof header);
  // At most 99 bytes are copied, so the cleared field keeps a NUL at its end.
  std::memcpy(header, name.data(), std::min<size_t>(name.size(), 99));
  putOctal(header + 100, 7, 0644);               // mode
  putOctal(header + 108, 7, 0);                  // uid
  putOctal(header + 116, 7, 0);                  // gid
  putOctal(header + 124, 11, size);
  putOctal(header + 136, 11, modificationTime);
  header[156] = '0';                             // regular file
  std::memcpy(header + 257, "ustar", 6);         // magic with its NUL
  header[263] = '0';
  header[264] = '0';
  std::memcpy(header + 265, "harlo", 5);         // owner and group names
  std::memcpy(header + 297, "harlo", 5);
  std::memset(header + 148, ' ', 8);             // checksum counts itself as blanks
  // Every other field must be final by now: a byte changed later would make the stored sum wrong.
  unsigned sum = 0;
  for (uint8_t b : header) sum += b;
  putOctal(header + 148, 6, sum);
  header[155] = ' ';
}

std::vector<uint8_t> tarImage(const std::vector<ArchiveMember>& members) {
  std::vector<uint8_t> out;
  for (const ArchiveMember& member : members) {
    uint8_t header[512];
    tarHeader(member.name, member.bytes.size(), member.modificationTime, header);
    out.insert(out.end(), header, header + 512);
    out.insert(out.end(), member.bytes.begin(), member.bytes.end());
    // A member of 700 bytes gets 324 zeros, one of 1024 gets none.
    out.resize(out.size() + tarPadding(member.bytes.size()), 0);
  }
  out.resize(out.size() + tarEndSize, 0);
  return out;
}

bool writeArchive(const std::string& path, const std::vector<ArchiveMember>& files) {
  std::vector<ArchiveMember> members;
  members.reserve(files.size());
  for (const ArchiveMember& file : files) {
    if (file.name.empty() || file.name.size() > 99) return false;
    members.push_back({file.name, gzipCompress(file.bytes), file.modificationTime});
    // Even an empty file yields a gzip header and trailer, so no bytes means that compression
    // failed.
    if (members.back().bytes.empty()) return false;
  }
  const std::vector<uint8_t> image = tarImage(members);
  return replaceFile(path, image.data(), image.size()).written();
}

}  // namespace harlo
