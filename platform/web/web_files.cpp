/*
 * Sets the process's file-creation mask and builds a string from file metadata, which can be
 * compared to notice changed files without reading them.
 */
#include "platform/web/web_files.h"

#include <sys/stat.h>

namespace harlo {

void prepareWebFiles() { ::umask(022); }

std::string filesSignature(const std::vector<std::string>& paths) {
  std::string signature;
  for (const std::string& path : paths) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      // A file that cannot be queried keeps its place in the list, so its appearing later changes
      // the signature.
      signature += "-;";
      continue;
    }
    signature += std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
                 std::to_string(info.st_mtime) + ";";
  }
  return signature;
}

}  // namespace harlo
