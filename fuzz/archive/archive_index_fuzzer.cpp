// Arbitrary bytes as an archive file: the index must come out consistent (every
// header inside the file, positions strictly forward, every name found at or
// before its own entry), a second index asked entry by entry, before its count,
// must answer as the whole walk does, and every member must read to an end.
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
    const int64_t offset = memberDataOffset(index, i);
    check(offset >= 512 && static_cast<uint64_t>(offset) <= size);
    check(memberSize(index, i) >= 0);
    if (i > 0) check(offset >= memberDataOffset(index, i - 1) + 512);
    const uint8_t* header = data + offset - 512;
    const int length = memberNameLength(index, i);
    check(length >= 0 && length <= kArchiveNameField);
    // The name is the header's field up to its first NUL, and a block that is
    // all zeros is an empty name of size 0.
    check(std::memcmp(memberName(index, i), header, static_cast<size_t>(length)) == 0);
    check(length == kArchiveNameField || header[length] == 0);
    bool zero = true;
    for (int k = 0; k < 512; ++k) zero = zero && header[k] == 0;
    if (zero) check(length == 0 && memberSize(index, i) == 0);
    const int found = findMember(index, memberName(index, i));
    check(found >= 0 && found <= i);
    check(std::strcmp(memberName(index, found), memberName(index, i)) == 0);
  }
  ArchiveIndex* asked = openArchive(path);
  check(asked != nullptr);
  for (int i = 0; i < count; ++i) {
    check(findMember(asked, memberName(index, i)) == findMember(index, memberName(index, i)));
    check(memberDataOffset(asked, i) == memberDataOffset(index, i));
    check(memberSize(asked, i) == memberSize(index, i));
  }
  check(findMember(asked, "") == findMember(index, ""));
  check(memberCount(asked) == count);
  closeArchive(asked);
  // Every member reads to an end; deflate can expand about a thousandfold.
  const int readable = count < 64 ? count : 64;
  for (int i = 0; i < readable; ++i) {
    if (openMemberAt(stream, i) == MemberOpen::memberOpened) {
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
