/*
 * Answers path questions through stat, std::filesystem and a few POSIX calls, and turns failures
 * into false, an empty string or the unchanged path instead of passing on an error code. The
 * functions share no state, except that enterFolder changes the working directory, against which
 * absolutePath resolves later relative paths.
 */
#include "platform/core/folders.h"

#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace harlo {

std::string userBaseFolder(const char* variable, const char* underHome) {
  // An empty value fails the slash test too, so it counts as unset.
  if (const char* base = std::getenv(variable); base && *base == '/') return base;
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/" + underHome;
  return "";
}

bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string absolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

std::string canonicalPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? std::string() : resolved.string();
}

bool makeFolders(const std::string& path) {
  std::error_code made;
  std::filesystem::create_directories(path, made);
  // create_directories also returns false when the folder already exists, so the folder itself is
  // checked.
  return isFolder(path);
}

bool enterFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string makeTemporaryFolder(const std::string& prefix) {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / (prefix + "XXXXXX")).string();
  if (error) pattern = "/tmp/" + prefix + "XXXXXX";
  // mkdtemp replaces the six X's in place, so pattern now holds the real name.
  return ::mkdtemp(pattern.data()) ? pattern : "";
}

}  // namespace harlo
