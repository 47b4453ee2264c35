// speech-dispatcher through libspeechd: the table of speech_backend.h.
#include <libspeechd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/speech/speech_backend.h"

namespace harlo {
namespace {

void* connect(const char* clientName, const SpeechVoice* voice, std::string* why) {
  char* error = nullptr;
  // The address from SPEECHD_ADDRESS or the user's own socket; a service that
  // is installed but not running is started (autospawn), as other programs do.
  SPDConnection* connection = spd_open2(clientName, "reader", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (!connection) {
    *why = error ? error : "the speech service does not answer";
    std::free(error);
    return nullptr;
  }
  std::free(error);
  // A Japanese voice when the user's module has one; the brackets and the
  // punctuation are not read out as symbols.
  spd_set_language(connection, "ja");
  spd_set_punctuation(connection, SPD_PUNCT_NONE);
  spd_set_voice_rate(connection, std::clamp(voice->rate, -100, 100));
  spd_set_volume(connection, std::clamp(voice->volume, 0, 100) * 2 - 100);
  return connection;
}

bool say(void* connection, const char* utf8, std::string* why) {
  auto* c = static_cast<SPDConnection*>(connection);
  spd_cancel(c);
  if (spd_say(c, SPD_TEXT, utf8) >= 0) return true;
  *why = "the speech service stopped answering";
  return false;
}

bool cancel(void* connection, std::string* why) {
  if (spd_cancel(static_cast<SPDConnection*>(connection)) == 0) return true;
  *why = "the speech service stopped answering";
  return false;
}

void disconnect(void* connection) { spd_close(static_cast<SPDConnection*>(connection)); }

constexpr SpeechBackend backend{connect, say, cancel, disconnect};

}  // namespace

const SpeechBackend* speechDispatcherBackend() { return &backend; }

}  // namespace harlo
