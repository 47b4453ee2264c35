#pragma once
// One member of an archive read whole through its member stream, so that a tool
// sees exactly the bytes the player would: the same gzip header check, the same
// inflation, the same end of a damaged member.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace harlo {

struct MemberStream;

enum class MemberRead {
  whole,      // read to its proper end
  notOpened,  // no such entry, or not a gzip member the stream accepts
  damaged,    // its deflate data is broken or cut short: what came is kept
  tooLarge,   // it inflates to more than the limit: the bytes are dropped
};

// Reads entry i into `bytes` (when not null) and counts what it inflates to in
// `count`; at most `limit` bytes are kept. The member is closed in every case.
MemberRead readMemberBytes(MemberStream* stream, int i, size_t limit, std::vector<uint8_t>* bytes, uint64_t& count);

}  // namespace harlo
