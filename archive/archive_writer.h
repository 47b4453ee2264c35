#pragma once
// Writes resource archives: a tar file (ustar headers, two zero blocks at the end)
// whose members are gzip files. Used by the archive tool, the demo's build and
// the tests' fixture games.
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

struct GzipOptions {
  std::string fileName{};  // FNAME when not empty
  std::string comment{};   // FCOMMENT when not empty
  std::vector<uint8_t> extra{};  // FEXTRA when not empty (at most 65535 bytes)
  bool headerCrc = false;  // FHCRC
  uint32_t modificationTime = 0;
  int level = 9;
};

// One gzip member (RFC 1952) holding `data`; empty only when zlib fails (out of
// memory).
std::vector<uint8_t> gzipCompress(const std::vector<uint8_t>& data, const GzipOptions& options = {});

struct ArchiveMember {
  std::string name;            // stored as the tar name (at most 99 bytes)
  std::vector<uint8_t> bytes;  // stored as they are: compress them first
  uint32_t modificationTime = 0;  // seconds since 1970, for tar's listing
};

// The 512-byte ustar header of a member of that name (cut to 99 bytes), size
// and time; the member's bytes follow it, padded to 512.
void tarHeader(const std::string& name, uint64_t size, uint32_t modificationTime, uint8_t (&header)[512]);
// The zero bytes after `size` bytes of a member, up to the next 512.
constexpr size_t tarPadding(uint64_t size) { return static_cast<size_t>((512 - size % 512) % 512); }
// The two zero blocks that end an archive.
constexpr size_t tarEndSize = 1024;

// The tar image of the members, each padded to 512 bytes, with the two zero
// blocks that end an archive. Names are cut to 99 bytes here: check them first.
std::vector<uint8_t> tarImage(const std::vector<ArchiveMember>& members);

// Writes an archive whose members are `files` compressed with gzip. Returns false
// when a name is too long or the file cannot be written.
bool writeArchive(const std::string& path, const std::vector<ArchiveMember>& files);

}  // namespace harlo
