#pragma once
// The speech service's own calls, as a table: the window reaches it in the
// module harlo-speech.so (speech_dispatcher.cpp over libspeechd), which it opens
// only when reading aloud is first turned on, so that neither libspeechd nor
// its connection weighs on a start that does not read aloud. Tests link the
// table directly.
//
// The calls block (a socket round trip, or the service's start when it is not
// running): they are made on the thread of system_speech.cpp only.
#include <string>

#include "platform/speech/speech_device.h"

namespace harlo {

struct SpeechBackend {
  // A connection as client `clientName`, Japanese asked for, at `voice`; nullptr
  // with the reason in `why` when there is no service to connect to.
  void* (*connect)(const char* clientName, const SpeechVoice* voice, std::string* why);
  // Stops what the connection says, then says `utf8`; false (with the reason)
  // when the connection no longer answers.
  bool (*say)(void* connection, const char* utf8, std::string* why);
  bool (*cancel)(void* connection, std::string* why);
  void (*disconnect)(void* connection);
};

// speech-dispatcher's table (speech_dispatcher.cpp).
const SpeechBackend* speechDispatcherBackend();

constexpr const char* speechModuleFile = "harlo-speech.so";
constexpr const char* speechModuleSymbol = "harloSpeechBackend";
using SpeechModuleFunction = const SpeechBackend* (*)();

}  // namespace harlo
