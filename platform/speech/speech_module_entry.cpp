// The speech module's entry (speech_backend.h).
#include <type_traits>

#include "platform/speech/speech_backend.h"

// Exports the speech back-end's table under an unmangled name, so that a symbol lookup can find
// it.
extern "C" __attribute__((visibility("default"))) const harlo::SpeechBackend* harloSpeechBackend() {
  return harlo::speechDispatcherBackend();
}

static_assert(std::is_same_v<decltype(&harloSpeechBackend), harlo::SpeechModuleFunction>);
