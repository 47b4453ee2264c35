/*
 * Drains one archive member into a growing vector; every way out closes the stream, and every
 * failure leaves the vector empty.
 */
#include "sound/member_image.h"

#include <algorithm>

#include "archive/member_stream.h"

namespace harlo {

bool collectMember(MemberStream* stream, const char* name, std::vector<uint8_t>& image) {
  image.clear();
  if (openMember(stream, name) != MemberOpen::memberOpened) {
    closeMember(stream);
    image = {};
    return false;
  }
  size_t used = 0;
  for (;;) {
    if (used == image.size()) {
      if (used >= memberImageLimit) {
        // Full at the limit: only a member that ends here fits.
        uint8_t more = 0;
        if (readAvailable(stream, &more, 1) == 0) break;
        closeMember(stream);
        image = {};
        return false;
      }
      // The size goes from 0 to one window and then doubles; the cap makes the last step land
      // exactly on the limit, where the one-byte probe above decides.
      image.resize(std::min(std::max(used * 2, size_t{kMemberWindowSize}), memberImageLimit));
    }
    const int room = static_cast<int>(std::min(image.size() - used, size_t{INT32_MAX}));
    const int got = readAvailable(stream, image.data() + used, room);
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  image.resize(used);
  closeMember(stream);
  return true;
}

}  // namespace harlo
