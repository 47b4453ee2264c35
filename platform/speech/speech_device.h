#pragma once
// Reading aloud, as the reading layer sees it: one utterance at a time, each
// new one stopping the one before. The desktop's speech service stands behind
// it in the window (system_speech.h); the headless runner has none, and the
// reading layer keeps what it would have said (shell/reader/reader_outputs.h).
//
// The calls never wait for the service: a back-end hands them to a thread of
// its own, and tells why it cannot speak through the callback it was made with.
#include <string>

namespace harlo {

// How the user wants to be read to (harlo.conf's speechRate and speechVolume).
struct SpeechVoice {
  int rate = 0;       // -100 (slowest) to 100 (fastest); 0 is the voice's own
  int volume = 100;   // 0 to 100 %
};

class SpeechDevice {
 public:
  virtual ~SpeechDevice() = default;
  // Connects to the service, unless it is connected. Called when reading
  // aloud is turned on; a connection that failed is tried again.
  virtual void open(const SpeechVoice& voice) = 0;
  // Stops what is being said and says `utf8`.
  virtual void say(const std::string& utf8) = 0;
  // Stops what is being said.
  virtual void cancel() = 0;
};

}  // namespace harlo
