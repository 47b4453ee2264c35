#pragma once
// The desktop's speech service behind SpeechDevice: a thread of its own makes
// every call of the back-end (speech_backend.h), so the GUI thread never waits
// for a socket or for the service to start.
//
// What the thread has not yet done is not queued without end: a new utterance
// replaces one still waiting (it would have stopped it at once), and a cancel
// drops it. The thread starts at the first open(); without one, nothing runs
// and nothing is loaded. A device made held (the window, until its first
// frame is shown) keeps an open() and what is said after it until release():
// loading the module then would take the loader's lock the window's own start
// needs.
//
// `unavailable` is called on the speech thread, once for each failure (no
// module, no service, a connection lost), with the reason in English; the
// device then says nothing until it is opened again.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/speech/speech_backend.h"
#include "platform/speech/speech_device.h"

namespace harlo {

class SystemSpeech final : public SpeechDevice {
 public:
  // `backend` nullptr: the table is taken from harlo-speech.so beside the
  // program (platform/core/program_module.h) when the thread starts.
  SystemSpeech(const SpeechBackend* backend, std::function<void(const std::string&)> unavailable,
               bool held = false);
  ~SystemSpeech() override;
  SystemSpeech(const SystemSpeech&) = delete;
  SystemSpeech& operator=(const SystemSpeech&) = delete;

  void open(const SpeechVoice& voice) override;
  void say(const std::string& utf8) override;
  void cancel() override;

  // Starts what a held device was asked meanwhile.
  void release();
  // Until the thread has done everything asked of it so far (tests).
  void waitUntilIdle();

 private:
  enum class Next { none, cancel, say };
  void run();
  // Under the mutex: whether say and cancel are kept for the thread.
  bool listening() const { return thread_.joinable() || openWanted_; }

  const SpeechBackend* backend_;
  std::function<void(const std::string&)> unavailable_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool openWanted_ = false;
  SpeechVoice voice_;
  Next next_ = Next::none;
  std::string text_;
  bool busy_ = false;
  bool quit_ = false;
  bool held_;
  std::thread thread_;
};

}  // namespace harlo
