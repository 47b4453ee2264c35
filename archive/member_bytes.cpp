/*
 * Drains one member through a fixed-size chunk, counting and optionally keeping its bytes, and
 * reports how the read ended.
 */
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
    uint8_t chunk[kMemberWindowSize];
    for (;;) {
      const int n = readAvailable(stream, chunk, static_cast<int>(sizeof chunk));
      if (n == 0) break;
      count += static_cast<uint64_t>(n);
      if (bytes) {
        // Tested before the append, so the kept bytes never exceed the limit; count already
        // includes this chunk.
        if (bytes->size() + static_cast<size_t>(n) > limit) {
          *bytes = {};
          result = MemberRead::tooLarge;
          break;
        }
        bytes->insert(bytes->end(), chunk, chunk + n);
      }
    }
    // Damage shows in the loop only as an early end, and closeMember clears the flag, so it is
    // asked for here.
    if (result == MemberRead::whole && memberDamaged(stream)) result = MemberRead::damaged;
  }
  closeMember(stream);
  return result;
}

}  // namespace harlo
