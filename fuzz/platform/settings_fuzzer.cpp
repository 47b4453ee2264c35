// Reads arbitrary bytes as the user's harlo.conf, then stores one key in it.
// The file read back afresh holds the stored value, and the other keys keep
// theirs.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/common/fuzz_check.h"
#include "platform/core/files.h"
#include "platform/core/settings.h"

namespace {

// A folder of its own for each input: the record reads a new path afresh, where
// a file rewritten within the clock's tick might look unchanged.
// The folders' parent, removed when the target ends.
char base[] = "/tmp/harlo-settings-fuzz-XXXXXX";

std::string freshConfigFolder() {
  static unsigned long runs = 0;
  if (runs == 0) {
    if (!::mkdtemp(base)) abort();
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(base, error);
    });
  }
  std::error_code error;
  std::filesystem::remove_all(std::string(base) + "/" + std::to_string(runs), error);
  const std::string folder = std::string(base) + "/" + std::to_string(++runs);
  std::filesystem::create_directories(folder + "/harlo");
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  const char* const others[] = {"viewScale", "soundFont", "a", ""};
  const std::string first = freshConfigFolder() + "/harlo/harlo.conf";
  if (!replaceFile(first, data, size).written()) abort();
  std::vector<std::string> before;
  for (const char* key : others) before.push_back(userSetting(key, "none"));
  const WriteResult stored = storeUserSettings({{"muted", "1"}});
  check(stored.written() == (size <= settingsFileLimit));
  if (!stored.written()) return 0;

  std::vector<uint8_t> written;
  if (readWholeFile(first, written, settingsFileLimit) != ReadOutcome::read) return 0;  // grew past the bound
  const std::string second = freshConfigFolder() + "/harlo/harlo.conf";
  if (!replaceFile(second, written.data(), written.size()).written()) abort();
  check(userSetting("muted") == "1");
  for (size_t i = 0; i < before.size(); ++i) check(userSetting(others[i], "none") == before[i]);
  return 0;
}
