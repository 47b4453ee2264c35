#include "platform/audio/audio_internal.h"

namespace harlo {

void closeSystemAudio() {}

bool useSystemAudio() { return false; }

}  // namespace harlo
