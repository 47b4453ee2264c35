#include "sound/member_image.h"

#include "archive/member_stream.h"

namespace harlo {

bool collectMember(MemberStream* stream, const char* name, std::vector<uint8_t>& image) {
  image.clear();
  image.reserve(128);
  if (openMember(stream, name) != MemberOpen::memberOpened) {
    closeMember(stream);
    image = {};
    return false;
  }
  while (!atEnd(stream)) {
    if (image.size() == image.capacity()) {
      if (image.capacity() >= memberImageLimit) {
        closeMember(stream);
        image = {};
        return false;
      }
      image.reserve(image.capacity() * 2);
    }
    image.push_back(static_cast<uint8_t>(readByte(stream)));
  }
  closeMember(stream);
  return true;
}

}  // namespace harlo
