#pragma once
// Checks on the files a tool is told to read, made before opening them: a pipe
// or a device named as input is refused instead of blocking the tool, and the
// message says why a file cannot be used.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace harlo::tools {

// Why `path` cannot be read as an input file, or "" when it is a readable
// regular file.
inline std::string unreadableReason(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return "";
}

}  // namespace harlo::tools
