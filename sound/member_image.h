#pragma once
// Reads one member of a sound archive whole into memory through the stream's
// block reads, into a block that starts at one stream window and doubles as it
// fills; the stream inflates straight into it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace harlo {

struct MemberStream;

// A member that inflates to more than this is treated as memory exhaustion.
constexpr size_t memberImageLimit = 64u << 20;

// The member's bytes in `image`. False (image empty) when the member does not
// open or grows past memberImageLimit. The member is closed in every case.
bool collectMember(MemberStream* stream, const char* name, std::vector<uint8_t>& image);

}  // namespace harlo
