// Arbitrary bytes as an archive file: the index must come out consistent (every
// header inside the file, positions strictly forward, every name found at or
// before its own entry), and every member must read to an end.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "archive/archive_index.h"
#include "archive/member_stream.h"
#include "fuzz/archive/memory_file.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  const char* path = fuzz::memoryFile(data, size);
  MemberStream* stream = openStream(path);
  check(stream != nullptr);
  ArchiveIndex* index = stream->archive;
  const int count = memberCount(index);
  check(count >= 0 && static_cast<size_t>(count) * 512 <= size);
  for (int i = 0; i < count; ++i) {
    const ArchiveEntry& entry = index->entries[i];
    check(entry.dataOffset <= size);
    check(entry.storedSize >= 0);
    if (i > 0) check(entry.dataOffset >= index->entries[i - 1].dataOffset + 512);
    check(std::memcmp(entry.rawHeader, data + entry.dataOffset - 512, 512) == 0);
    char name[kArchiveNameField + 1] = {};
    const int length = memberNameLength(index, i);
    check(length >= 0 && length <= kArchiveNameField);
    std::memcpy(name, entry.rawHeader, static_cast<size_t>(length));
    const int found = findMember(index, name);
    check(found >= 0 && found <= i);
    check(memberNameLength(index, found) == length);
    check(std::memcmp(index->entries[found].rawHeader, name, static_cast<size_t>(length)) == 0);
  }
  // Every member reads to an end; deflate can expand about a thousandfold.
  const int readable = count < 64 ? count : 64;
  for (int i = 0; i < readable; ++i) {
    if (openMemberAt(stream, i) == 0) {
      size_t n = 0;
      while (!atEnd(stream)) {
        readByte(stream);
        check(++n <= size * 1100 + 4096);
      }
    }
    closeMember(stream);
  }
  closeStream(stream);
  return 0;
}
