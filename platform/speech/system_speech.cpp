/*
 * Runs the speech back-end's blocking calls on a single worker thread. open, say and cancel only
 * record the latest request under mutex_ and notify wake_; run() takes the request out, drops the
 * lock and makes the calls. The connection is a local of run(), so it is made, used and closed on
 * that thread alone.
 */
#include "platform/speech/system_speech.h"

#include <utility>

#include "platform/core/program_module.h"

namespace harlo {
namespace {

const SpeechBackend* moduleBackend(std::string& why) {
  void* module = openProgramModule(speechModuleFile, why);
  if (!module) return nullptr;
  auto entry = reinterpret_cast<SpeechModuleFunction>(programModuleSymbol(module, speechModuleSymbol, why));
  return entry ? entry() : nullptr;
}

}  // namespace

SystemSpeech::SystemSpeech(const SpeechBackend* backend, std::function<void(const std::string&)> unavailable,
                           bool held)
    : backend_(backend), unavailable_(std::move(unavailable)), held_(held) {}

SystemSpeech::~SystemSpeech() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // run() tests this before any request, so a say still waiting is dropped; the join then waits
    // for a call in progress.
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SystemSpeech::open(const SpeechVoice& voice) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    openWanted_ = true;
    voice_ = voice;
    if (!thread_.joinable() && !held_) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_all();
}

void SystemSpeech::release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    if (!thread_.joinable() && openWanted_) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_all();
}

void SystemSpeech::say(const std::string& utf8) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!listening()) return;
    next_ = Next::say;
    text_ = utf8;
  }
  wake_.notify_all();
}

void SystemSpeech::cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!listening()) return;
    next_ = Next::cancel;
    text_.clear();
  }
  wake_.notify_all();
}

void SystemSpeech::waitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !thread_.joinable() || (!busy_ && !openWanted_ && next_ == Next::none); });
}

void SystemSpeech::run() {
  void* connection = nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return quit_ || openWanted_ || next_ != Next::none; });
    if (quit_) break;
    busy_ = true;
    // Taking the requests out lets new ones be recorded during the calls; busy_ keeps
    // waitUntilIdle() waiting meanwhile.
    const bool opening = std::exchange(openWanted_, false);
    const SpeechVoice voice = voice_;
    const Next next = std::exchange(next_, Next::none);
    const std::string text = std::move(text_);
    text_.clear();
    lock.unlock();

    std::string why;
    bool failed = false;
    // An open goes first, so a say recorded along with it finds the connection made.
    if (opening && !connection) {
      if (!backend_) backend_ = moduleBackend(why);
      if (backend_) connection = backend_->connect("harlo", &voice, &why);
      failed = !connection;
    }
    if (connection && next != Next::none) {
      const bool done = next == Next::say ? backend_->say(connection, text.c_str(), &why)
                                          : backend_->cancel(connection, &why);
      // Dropping the connection makes the next open() connect afresh.
      if (!done) {
        backend_->disconnect(connection);
        connection = nullptr;
        failed = true;
      }
    }
    // Called without the lock, so the callback may call open() or say(); waitUntilIdle() here
    // would never return, since busy_ is still set.
    if (failed && unavailable_) unavailable_(why);

    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
  lock.unlock();
  if (connection) backend_->disconnect(connection);
}

}  // namespace harlo
