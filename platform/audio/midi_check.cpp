#include "platform/audio/midi_check.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/midi_checker_location.h"
#include "platform/audio/midi_checker_protocol.h"
#include "platform/core/files.h"
#include "platform/core/midi_file.h"

extern char** environ;

namespace harlo {
namespace {

using Clock = std::chrono::steady_clock;

// How long a new checker may take to be ready: it loads FluidSynth's libraries
// and prepares its tables, tens of milliseconds, more on a loaded machine or in
// a sanitizer build. No file can make this longer, so it is not the deadline.
constexpr int startBoundMs = 5000;

// The verdicts kept: the newest few pieces, a piece only when it is small.
constexpr size_t verdictsKept = 16;
constexpr size_t verdictBytesKept = size_t{4} << 20;

enum class Trial { playable, unplayable, noChecker };

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Waits until `fd` has `events` or the deadline passes; false on the deadline.
bool await(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd waiting{fd, events, 0};
    const int ready = ::poll(&waiting, 1, millisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// The checker process and the player's end of its socket. One trial at a time.
class Checker {
 public:
  ~Checker() { stop(); }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(starterMutex_);
      if (starter_.joinable()) starter_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    end();
    for (const pid_t ended : ending_) reap(ended);
    ending_.clear();
  }

  // Sends the checker its end and lets it go, to be reaped by stop.
  void endSoon() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ending_.push_back(pid_);
    if (socket_ >= 0) ::close(socket_);
    pid_ = -1;
    socket_ = -1;
    ready_ = false;
  }

  // posix_spawn holds its caller until the new program is under way, about half
  // a millisecond: a thread of its own waits instead of the caller.
  void startInBackground() {
    {
      std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
      // A check holds the lock: there is a checker already, or one is starting.
      if (!lock.owns_lock() || pid_ > 0 || !failure_.empty()) return;
    }
    std::lock_guard<std::mutex> lock(starterMutex_);
    if (starter_.joinable()) starter_.join();  // the last start's thread, done
    starter_ = std::thread([this] {
      std::lock_guard<std::mutex> checking(mutex_);
      spawned();
    });
  }

  bool available(std::string& why) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (readyChecker()) return true;
    why = failure_;
    return false;
  }

  Trial run(const uint8_t* data, size_t size, int deadlineMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!readyChecker()) {
      if (!said_) std::fprintf(stderr, "harlo: no music: the MIDI checker does not start (%s)\n", failure_.c_str());
      said_ = true;
      return Trial::noChecker;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    uint8_t header[midiCheckerHeaderSize];
    for (size_t i = 0; i < sizeof header; ++i) header[i] = static_cast<uint8_t>(uint64_t{size} >> (8 * i));
    uint8_t answer = 0;
    const bool answered = send(header, sizeof header, deadline) && send(data, size, deadline) &&
                          await(socket_, POLLIN, deadline) && ::recv(socket_, &answer, 1, 0) == 1;
    // A checker that did not answer is still inside the synthesizer (or gone):
    // it is stopped, and the next trial starts a new one.
    if (!answered) end();
    return answered && answer == 1 ? Trial::playable : Trial::unplayable;
  }

  int processId() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pid_;
  }

 private:
  // Starts a checker unless one runs; false, with the reason kept, when none can
  // be started.
  bool spawned() {
    if (pid_ > 0) return true;
    if (!failure_.empty()) return false;
    if (program_.empty()) {
      program_ = midiCheckerProgram(failure_);
      if (program_.empty()) return false;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      failure_ = std::string("no socket for it: ") + std::strerror(errno);
      return false;
    }
    // Its standard input and output are its end of the socket, its standard
    // error is ours; nothing else of ours stays open in it. It starts with no
    // signal blocked and the signals that end a process at their defaults,
    // whatever this process's threads have set.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int signal : {SIGPIPE, SIGALRM, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGCHLD})
      sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* arguments[] = {program_.data(), nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program_.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (error != 0) {
      ::close(pair[0]);
      failure_ = "cannot start " + program_ + ": " + std::strerror(error);
      return false;
    }
    pid_ = pid;
    socket_ = pair[0];
    ready_ = false;
    return true;
  }

  // A checker that has said it is ready and is still there; starts one and
  // waits for it as needed. false, with the reason kept, when there is none.
  bool readyChecker() {
    // An idle checker writes nothing: a readable socket means it has ended.
    if (ready_) {
      pollfd idle{socket_, POLLIN, 0};
      if (::poll(&idle, 1, 0) <= 0) return true;
      end();
    }
    if (!spawned()) return false;
    uint8_t said = 0;
    const bool spoke = await(socket_, POLLIN, Clock::now() + std::chrono::milliseconds(startBoundMs));
    const ssize_t got = spoke ? ::recv(socket_, &said, 1, 0) : -1;
    if (got == 1 && said == midiCheckerReady) {
      ready_ = true;
      return true;
    }
    // It did not get going (its libraries missing, a machine far too busy): no
    // other is started in this run, which would only fail or wait again.
    failure_ = program_ + (!spoke     ? " was not ready after " + std::to_string(startBoundMs / 1000) + " s"
                           : got == 0 ? " ended as it started"
                                      : " did not say it was ready");
    end();
    return false;
  }

  bool send(const uint8_t* data, size_t size, Clock::time_point deadline) {
    size_t done = 0;
    while (done < size) {
      // Never SIGPIPE: a checker that has gone is an unanswered trial.
      const ssize_t sent = ::send(socket_, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent > 0) {
        done += static_cast<size_t>(sent);
      } else if (sent < 0 && errno == EINTR) {
        continue;
      } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!await(socket_, POLLOUT, deadline)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  static void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

  void end() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      reap(pid_);
    }
    if (socket_ >= 0) ::close(socket_);
    pid_ = -1;
    socket_ = -1;
    ready_ = false;
  }

  std::mutex mutex_;
  std::mutex starterMutex_;
  std::thread starter_;
  pid_t pid_ = -1;
  int socket_ = -1;
  bool ready_ = false;
  std::vector<pid_t> ending_;  // checkers sent their end, not reaped yet
  std::string program_;
  std::string failure_;  // why no checker can be started; "" while one can
  bool said_ = false;
};

Checker& checker() {
  static Checker instance;
  return instance;
}

// The verdicts of the last pieces tried, each with its bytes: a piece is known
// again only when every byte is the same.
class Verdicts {
 public:
  std::optional<bool> find(const uint8_t* data, size_t size, size_t hash) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->hash != hash || it->bytes.size() != size || std::memcmp(it->bytes.data(), data, size) != 0) continue;
      Verdict known = std::move(*it);
      kept_.erase(it);
      kept_.push_back(std::move(known));  // the newest again
      return kept_.back().playable;
    }
    return std::nullopt;
  }

  void keep(const uint8_t* data, size_t size, size_t hash, bool playable) {
    if (size > verdictBytesKept) return;
    std::lock_guard<std::mutex> lock(mutex_);
    while (!kept_.empty() && (kept_.size() >= verdictsKept || bytesKept_ + size > verdictBytesKept)) {
      bytesKept_ -= kept_.front().bytes.size();
      kept_.pop_front();
    }
    kept_.push_back({hash, std::vector<uint8_t>(data, data + size), playable});
    bytesKept_ += size;
  }

 private:
  struct Verdict {
    size_t hash;
    std::vector<uint8_t> bytes;
    bool playable;
  };
  std::mutex mutex_;
  std::deque<Verdict> kept_;
  size_t bytesKept_ = 0;
};

Verdicts& verdicts() {
  static Verdicts instance;
  return instance;
}

}  // namespace

void startMidiChecker() { checker().startInBackground(); }

void stopMidiChecker() { checker().stop(); }

void endMidiChecker() { checker().endSoon(); }

bool midiChecksAvailable(std::string& why) { return checker().available(why); }

bool midiPlayableWithin(const uint8_t* data, size_t size, int deadlineMs) {
  if (data == nullptr || size == 0 || size > midiCheckerPieceLimit) return false;
  return checker().run(data, size, deadlineMs) == Trial::playable;
}

bool midiAccepted(const uint8_t* data, size_t size) {
  if (readMidiFile(data, size).fault != MidiFault::none || size > midiCheckerPieceLimit) return false;
  const size_t hash = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const std::optional<bool> known = verdicts().find(data, size, hash)) return *known;
  const Trial trial = checker().run(data, size, kMidiTrialDeadlineMs);
  if (trial == Trial::noChecker) return false;
  verdicts().keep(data, size, hash, trial == Trial::playable);
  return trial == Trial::playable;
}

bool loadMidiFile(const char* fileName, std::vector<uint8_t>& bytes) {
  bytes.clear();
  return fileName != nullptr && readFile(fileName, bytes, midiCheckerPieceLimit) &&
         midiAccepted(bytes.data(), bytes.size());
}

int midiCheckerProcessId() { return checker().processId(); }

}  // namespace harlo
