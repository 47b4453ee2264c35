#include "archive/member_bytes.h"

#include "archive/member_stream.h"

namespace harlo {

MemberRead readMemberBytes(MemberStream* stream, int i, size_t limit, std::vector<uint8_t>* bytes, uint64_t& count) {
  count = 0;
  if (bytes) bytes->clear();
  MemberRead result = MemberRead::whole;
  if (openMemberAt(stream, i) != MemberOpen::memberOpened) {
    result = MemberRead::notOpened;
  } else {
    uint8_t chunk[4096];
    while (!atEnd(stream)) {
      int n = 0;
      while (n < static_cast<int>(sizeof chunk) && !atEnd(stream)) chunk[n++] = static_cast<uint8_t>(readByte(stream));
      count += static_cast<uint64_t>(n);
      if (bytes) {
        if (bytes->size() + static_cast<size_t>(n) > limit) {
          *bytes = {};
          result = MemberRead::tooLarge;
          break;
        }
        bytes->insert(bytes->end(), chunk, chunk + n);
      }
    }
    if (result == MemberRead::whole && memberDamaged(stream)) result = MemberRead::damaged;
  }
  closeMember(stream);
  return result;
}

}  // namespace harlo
