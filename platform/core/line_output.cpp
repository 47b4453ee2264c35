#include "platform/core/line_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace harlo {
namespace {

int openFileAppending(const std::string& path, bool create) {
  const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
  return ::open(path.c_str(), flags, 0644);
}

int connectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return -1;
  // A local socket connects or refuses at once, also when non-blocking.
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
    const int saved = errno;
    ::close(s);
    errno = saved;
    return -1;
  }
  return s;
}

// Opens the pipe, device or socket again; -1 while nobody reads.
int reopen(const LineOutput& output) {
  switch (output.target) {
    case LineTarget::pipe:
    case LineTarget::device:
      return ::open(output.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    case LineTarget::socket: return connectSocket(output.path);
    case LineTarget::file: return openFileAppending(output.path, true);
    case LineTarget::none: break;
  }
  return -1;
}

// write() on a pipe whose reader has gone raises SIGPIPE, which would end the
// player. The signal is blocked for this thread around the write, and one it
// caused is taken off again before it is unblocked.
ssize_t writeWithoutSigpipe(int descriptor, const char* bytes, size_t size) {
  sigset_t pipeOnly, previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  const bool alreadyPending = sigismember(&pendingBefore, SIGPIPE) == 1;
  ssize_t n;
  do {
    n = ::write(descriptor, bytes, size);
  } while (n < 0 && errno == EINTR);
  const int saved = errno;
  if (n < 0 && saved == EPIPE && !alreadyPending) {
    const timespec now{0, 0};
    sigtimedwait(&pipeOnly, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved;
  return n;
}

ssize_t writeSome(const LineOutput& output, const char* bytes, size_t size) {
  if (output.target != LineTarget::socket) return writeWithoutSigpipe(output.descriptor, bytes, size);
  ssize_t n;
  do {
    n = ::send(output.descriptor, bytes, size, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n;
}

void closeDescriptor(LineOutput& output) {
  if (output.descriptor >= 0) ::close(output.descriptor);
  output.descriptor = -1;
}

// Hands on what waits, as far as the reader takes it now. A reader that went
// away takes the rest with it: the next one starts at a whole line.
void flushPending(LineOutput& output) {
  while (!output.pending.empty() && output.descriptor >= 0) {
    const ssize_t n = writeSome(output, output.pending.data(), output.pending.size());
    if (n > 0) {
      output.pending.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // A pipe or socket that fails has lost its reader; a file, its disk.
    if (output.target == LineTarget::file) output.lastError = n < 0 ? errno : EIO;
    output.pending.clear();
    ++output.dropped;
    closeDescriptor(output);
  }
}

}  // namespace

bool openLineOutput(LineOutput& output, const std::string& path, std::string& error) {
  closeLineOutput(output);
  output = LineOutput{};
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = std::strerror(errno);
      return false;
    }
    output.target = LineTarget::file;
    output.descriptor = openFileAppending(path, true);
  } else if (S_ISREG(info.st_mode)) {
    output.target = LineTarget::file;
    output.descriptor = openFileAppending(path, false);
  } else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
    output.target = S_ISFIFO(info.st_mode) ? LineTarget::pipe : LineTarget::device;
    output.descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A pipe nobody reads yet: a tool may open it later.
    if (output.descriptor < 0 && errno == ENXIO) output.descriptor = -2;
  } else if (S_ISSOCK(info.st_mode)) {
    output.target = LineTarget::socket;
    output.descriptor = connectSocket(path);
    // Nobody listens yet (or any more): tried again at each line.
    if (output.descriptor < 0 && errno == ECONNREFUSED) output.descriptor = -2;
  } else {
    error = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a file, a named pipe or a socket";
    return false;
  }
  if (output.descriptor == -1) {
    error = std::strerror(errno);
    output = LineOutput{};
    return false;
  }
  if (output.descriptor == -2) output.descriptor = -1;
  output.path = path;
  return true;
}

bool writeLine(LineOutput& output, std::string_view text) {
  if (output.target == LineTarget::none) return false;
  flushPending(output);
  if (output.descriptor < 0) output.descriptor = reopen(output);
  if (output.descriptor < 0) {
    // Nobody reads (or the file cannot be opened again): the line is not kept
    // for a reader that may come much later.
    if (output.target == LineTarget::file) output.lastError = errno;
    output.pending.clear();
    ++output.dropped;
    return false;
  }
  if (output.pending.size() + text.size() + 1 > lineOutputBuffer) {
    ++output.dropped;
    return false;
  }
  const size_t start = output.pending.size();
  output.pending.append(text);
  output.pending.push_back('\n');
  for (size_t i = start; i + 1 < output.pending.size(); ++i)
    if (output.pending[i] == '\n' || output.pending[i] == '\r') output.pending[i] = ' ';
  ++output.lines;
  const uint64_t droppedBefore = output.dropped;
  flushPending(output);
  return output.dropped == droppedBefore;
}

void flushLineOutput(LineOutput& output) { flushPending(output); }

void closeLineOutput(LineOutput& output) {
  closeDescriptor(output);
  output.pending.clear();
  output.target = LineTarget::none;
}

}  // namespace harlo
