/*
 * Writes the bytes to a fresh temporary beside the target and renames it over the name only after
 * every write and the close succeeded, so a failure leaves the old contents in place.
 */
#include "platform/audio/scratch_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace harlo {

bool writeScratchFile(const char* name, const uint8_t* data, size_t size) {
  std::string pattern = std::string(name) + ".new-XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  // Reading the umask means setting it; done once, before any audio thread runs.
  static const mode_t mask = [] {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  ::fchmod(fd, 0644 & ~mask);
  bool ok = true;
  while (ok && size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // An interrupted write is retried from the same position; another error ends the loop.
      ok = errno == EINTR;
      continue;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  // Closes even after a failed write, keeping that failure.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.data(), name) == 0;
  if (!ok) ::unlink(temporary.data());
  return ok;
}

}  // namespace harlo
