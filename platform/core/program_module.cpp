#include "platform/core/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

// HARLO_MODULES_FROM_PROGRAM: the installed modules' folder relative to the
// installed program's, from the build's install layout.

namespace harlo {

std::string programFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

std::string findProgramFile(const std::string& fileName, std::string& error) {
  const std::string folder = programFolder();
  if (folder.empty()) {
    error = "cannot find the program's own folder";
    return {};
  }
  error.clear();
  for (const std::string& candidate : {folder + "/" + fileName,
                                       folder + "/" HARLO_MODULES_FROM_PROGRAM "/" + fileName}) {
    if (access(candidate.c_str(), F_OK) == 0) return candidate;
  }
  error = fileName + " is neither in " + folder + " nor in " + folder + "/" HARLO_MODULES_FROM_PROGRAM;
  return {};
}

void* openProgramModule(const std::string& fileName, std::string& error) {
  const std::string path = findProgramFile(fileName, error);
  if (path.empty()) return nullptr;
  // Every symbol now: a module that does not fit the program fails here, not
  // at its first call.
  if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
  const char* reason = dlerror();
  error = reason ? reason : path + " does not open";
  return nullptr;
}

void* programModuleSymbol(void* module, const char* symbol, std::string& error) {
  dlerror();
  void* address = dlsym(module, symbol);
  if (address == nullptr) {
    const char* reason = dlerror();
    error = reason ? reason : std::string(symbol) + " is missing";
  }
  return address;
}

}  // namespace harlo
