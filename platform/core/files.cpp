#include "platform/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace harlo {
namespace {

bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The umask, read once: reading it means setting it, which must not race with
// later file creation.
mode_t processUmask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  return mask;
}

// The folder of `path`, for the directory sync that makes the rename durable.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

constexpr char newFileMark[] = ".new-";
constexpr size_t newFileSuffix = 6;  // the XXXXXX that mkstemp fills with letters and digits

// Creates `base`.new-XXXXXX exclusively, so nothing planted can be followed,
// and locks it for as long as it is open: removeReplacementLeftovers leaves a
// locked new file alone. -1 with errno set when it cannot.
int createNewFile(const std::string& base, std::string& made) {
  std::string pattern = base + newFileMark + std::string(newFileSuffix, 'X');
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return fd;
  made.assign(name.data());
  // Only a cleaner that opened the name in the moment since mkstemp can hold
  // the lock already; the rename then finds the file gone and the write is
  // made again (replaceWith).
  ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

enum class Durability : uint8_t { synced, scratch };

WriteResult replaceOnce(const std::string& path, const void* data, size_t size, Durability durability) {
  // The new file is in the same folder so that rename never crosses a file system.
  std::string temporary;
  const int fd = createNewFile(path, temporary);
  if (fd < 0) return {WriteOutcome::createFailed, errno};
  // mkstemp makes the file 0600; a saved game is as readable as other files here.
  ::fchmod(fd, 0644 & ~processUmask());
  WriteResult result;
  if (!writeAll(fd, static_cast<const uint8_t*>(data), size) || (durability == Durability::synced && ::fsync(fd) != 0))
    result = {WriteOutcome::writeFailed, errno};
  // Renamed while still open, and so still locked: the new file is never
  // unlocked under its temporary name.
  if (result.written() && ::rename(temporary.c_str(), path.c_str()) != 0) result = {WriteOutcome::renameFailed, errno};
  const bool closed = ::close(fd) == 0;
  // After fsync the bytes are on the disk; a scratch file's last bytes may
  // only now report their failure (a network file system).
  if (!closed && result.written() && durability == Durability::scratch) result = {WriteOutcome::writeFailed, errno};
  if (!result.written()) ::unlink(temporary.c_str());
  return result;
}

WriteResult replaceWith(const std::string& path, const void* data, size_t size, Durability durability) {
  WriteResult result = replaceOnce(path, data, size, durability);
  // ENOENT from rename: the new file was taken away before it got its name
  // (see createNewFile). Once more; a folder that is gone fails at creation.
  if (result.outcome == WriteOutcome::renameFailed && result.error == ENOENT)
    result = replaceOnce(path, data, size, durability);
  if (!result.written() || durability == Durability::scratch) return result;
  const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return result;
}

// An advisory lock on a folder, for the time of a read, merge and replace of a
// file in it. Waits about a second at most: a player that hangs holding it must
// not hang the other, which then writes unlocked, as a lone player would.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    for (int tries = 0; fd_ >= 0 && tries < 100; ++tries) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

bool leftoverOf(const std::string& entry, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const size_t stem = name.size() + sizeof newFileMark - 1;
    if (entry.size() != stem + newFileSuffix || entry.compare(0, name.size(), name) != 0 ||
        entry.compare(name.size(), sizeof newFileMark - 1, newFileMark) != 0)
      continue;
    if (std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(stem), entry.end(), [](unsigned char c) {
          return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        }))
      return true;
  }
  return false;
}

}  // namespace

std::string writeFailureReason(const WriteResult& result) {
  if (!result.failed()) return {};
  return result.error != 0 ? std::strerror(result.error) : "unknown error";
}

WriteResult replaceFile(const std::string& path, const void* data, size_t size) {
  return replaceWith(path, data, size, Durability::synced);
}

WriteResult replaceScratchFile(const std::string& path, const void* data, size_t size) {
  return replaceWith(path, data, size, Durability::scratch);
}

WriteResult mergeIntoFile(const std::string& path, const std::string& readFrom, size_t limit, const FileMerge& merge) {
  const FolderLock lock(folderOf(path));
  std::vector<uint8_t> current;
  const ReadOutcome read = readWholeFile(readFrom, current, limit);
  if (read != ReadOutcome::read) current.clear();
  const std::vector<uint8_t> merged = merge(current);
  // Only a plain file at `path` itself counts as holding them: a link planted
  // there is replaced.
  struct stat info {};
  if (read == ReadOutcome::read && readFrom == path && merged == current && ::lstat(path.c_str(), &info) == 0 &&
      S_ISREG(info.st_mode))
    return {};
  return replaceFile(path, merged.data(), merged.size());
}

namespace {

// copy_file_range where the C library has it; the browser's has not, and the
// caller reads and writes instead.
ssize_t copyInKernel(int from, off_t* at, int to, size_t size) {
#if defined(__EMSCRIPTEN__)
  (void)from, (void)at, (void)to, (void)size;
  errno = ENOSYS;
  return -1;
#else
  return ::copy_file_range(from, at, to, nullptr, size, 0);
#endif
}

}  // namespace

bool beginReplacement(const std::string& path, FileReplacement& file) {
  file = FileReplacement{};
  file.path = path;
  file.descriptor = createNewFile(path, file.temporary);
  if (file.descriptor < 0) {
    file.result = {WriteOutcome::createFailed, errno};
    return false;
  }
  ::fchmod(file.descriptor, 0644 & ~processUmask());
  return true;
}

void appendBytes(FileReplacement& file, const void* data, size_t size) {
  if (!file.result.written() || file.descriptor < 0) return;
  if (!writeAll(file.descriptor, static_cast<const uint8_t*>(data), size)) file.result = {WriteOutcome::writeFailed, errno};
}

void appendFileRange(FileReplacement& file, const ReadOnlyFile& from, int64_t offset, uint64_t length) {
  if (!file.result.written() || file.descriptor < 0) return;
  off_t in = offset;
  while (length > 0) {
    const ssize_t n = copyInKernel(from.descriptor, &in, file.descriptor,
                                   static_cast<size_t>(std::min<uint64_t>(length, size_t{1} << 30)));
    if (n > 0) {
      length -= static_cast<uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;  // the end of `from`
    // Not between these files (another file system, an old kernel): by hand.
    uint8_t chunk[65536];
    while (length > 0) {
      const size_t got = readAt(from, in, chunk, static_cast<size_t>(std::min<uint64_t>(length, sizeof chunk)));
      if (got == 0) break;
      if (!writeAll(file.descriptor, chunk, got)) {
        file.result = {WriteOutcome::writeFailed, errno};
        return;
      }
      in += static_cast<off_t>(got);
      length -= got;
    }
    break;
  }
  if (length > 0) file.result = {WriteOutcome::writeFailed, EIO};
}

WriteResult finishReplacement(FileReplacement& file, bool durable) {
  if (file.descriptor >= 0) {
    if (durable && file.result.written() && ::fsync(file.descriptor) != 0) file.result = {WriteOutcome::writeFailed, errno};
    if (::close(file.descriptor) != 0 && file.result.written()) file.result = {WriteOutcome::writeFailed, errno};
    file.descriptor = -1;
    if (file.result.written() && ::rename(file.temporary.c_str(), file.path.c_str()) != 0)
      file.result = {WriteOutcome::renameFailed, errno};
    if (!file.result.written()) {
      ::unlink(file.temporary.c_str());
    } else if (durable) {
      const int folder = ::open(folderOf(file.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
      }
    }
  }
  return file.result;
}

namespace {

OpenOutcome openFailure(int error) {
  switch (error) {
    case ENOENT: return OpenOutcome::missing;
    case EACCES:
    case EPERM: return OpenOutcome::noPermission;
    default: return OpenOutcome::failed;
  }
}

}  // namespace

bool openReadOnly(const std::string& path, ReadOnlyFile& file, OpenOutcome* why) {
  closeReadOnly(file);
  OpenOutcome ignored;
  OpenOutcome& outcome = why ? *why : ignored;
  // Without O_NONBLOCK a named pipe planted at the name would block the open
  // until some writer came; with it the open returns and the check below
  // refuses anything that is not a regular file. Regular files read the same.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    outcome = openFailure(errno);
    return false;
  }
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    outcome = !known ? OpenOutcome::failed : S_ISDIR(info.st_mode) ? OpenOutcome::folder : OpenOutcome::notRegular;
    ::close(fd);
    return false;
  }
  file.descriptor = fd;
  file.length = info.st_size;
  outcome = OpenOutcome::opened;
  return true;
}

void closeReadOnly(ReadOnlyFile& file) {
  if (file.descriptor >= 0) ::close(file.descriptor);
  file = ReadOnlyFile{};
}

size_t readAt(const ReadOnlyFile& file, int64_t offset, void* buffer, size_t size) {
  if (file.descriptor < 0 || offset < 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(file.descriptor, static_cast<uint8_t*>(buffer) + done, size - done,
                              static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

int64_t nextDataAt(const ReadOnlyFile& file, int64_t offset) {
  if (file.descriptor < 0 || offset >= file.length) return offset;
#ifndef SEEK_DATA
  // A C library without holes (the browser build's) cannot tell.
  return offset;
#else
  const off_t data = ::lseek(file.descriptor, static_cast<off_t>(offset), SEEK_DATA);
  if (data >= 0) return std::max<int64_t>(offset, std::min<int64_t>(data, file.length));
  // No data from here to the end: the rest is one hole. Any other failure (a
  // file system without holes) says nothing.
  return errno == ENXIO ? file.length : offset;
#endif
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit) {
  bytes.clear();
  ReadOnlyFile file;
  if (!openReadOnly(path, file)) return false;
  uint8_t chunk[65536];
  int64_t offset = 0;
  while (bytes.size() < limit) {
    const size_t want = std::min(sizeof chunk, limit - bytes.size());
    const size_t n = readAt(file, offset, chunk, want);
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    offset += static_cast<int64_t>(n);
  }
  closeReadOnly(file);
  return true;
}

ReadOutcome readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit) {
  bytes.clear();
  ReadOnlyFile file;
  OpenOutcome opened;
  if (!openReadOnly(path, file, &opened)) {
    switch (opened) {
      case OpenOutcome::missing: return ReadOutcome::missing;
      case OpenOutcome::folder:
      case OpenOutcome::notRegular: return ReadOutcome::notRegular;
      default: return ReadOutcome::failed;
    }
  }
  ReadOutcome outcome = ReadOutcome::read;
  if (static_cast<uint64_t>(file.length) > limit) {
    outcome = ReadOutcome::tooLarge;
  } else {
    // One byte beyond the limit tells a file that grew since fstat.
    bytes.resize(static_cast<size_t>(file.length) + 1);
    bytes.resize(readAt(file, 0, bytes.data(), bytes.size()));
    if (bytes.size() > limit) outcome = ReadOutcome::tooLarge;
  }
  closeReadOnly(file);
  if (outcome != ReadOutcome::read) bytes.clear();
  return outcome;
}

bool regularFileTime(const std::string& path, int64_t& seconds) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  seconds = static_cast<int64_t>(info.st_mtime);
  return true;
}

bool entryExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool folderWritable(const std::string& folder) {
  std::string probe;
  const int fd = createNewFile(folder + "/" + writeProbeName, probe);
  if (fd < 0) return false;
  // Removed while still open and locked, so that no other player's cleaning
  // takes it first.
  const bool removed = ::unlink(probe.c_str()) == 0;
  ::close(fd);
  return removed;
}

int removeReplacementLeftovers(const std::string& folder, const std::vector<std::string>& names) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (!leftoverOf(entry->d_name, names)) continue;
    const std::string path = folder + "/" + entry->d_name;
    // Opened without following a link and without waiting on a pipe; a new file
    // whose writer still holds its lock is in flight, not left over.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev &&
        ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(listing);
  return removed;
}

WriteResult makeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return {WriteOutcome::folderFailed, error.value()};
  // create_directories accepts an existing folder, but so must what stands there be one.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return {WriteOutcome::folderFailed, errno};
  if (!S_ISDIR(info.st_mode)) return {WriteOutcome::folderFailed, ENOTDIR};
  return {};
}

}  // namespace harlo
