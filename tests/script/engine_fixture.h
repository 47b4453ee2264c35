#pragma once
// A script engine over a fixture game: the test writes a script into a fresh
// game folder and starts the engine on it; the parameterised form runs the same
// test on "text" (plain) and on "ta" (complemented).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "script/scene_state.h"
#include "script/script_source.h"
#include "tests/support/game_fixture.h"

namespace harlo::test {

class EngineTest : public ::testing::Test {
 protected:
  ~EngineTest() override { closeScript(); }
  // Writes the script in the given form and starts the engine on it.
  void start(const std::string& plain, bool complemented = false) {
    writeScript(plain, complemented);
    ASSERT_TRUE(startScriptEngine());
  }
  TempGameDir dir;
};

class BothForms : public EngineTest, public ::testing::WithParamInterface<bool> {
 protected:
  void start(const std::string& plain) { EngineTest::start(plain, GetParam()); }
};

inline std::string formName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "ta" : "text";
}

inline std::vector<std::string> messageRows() {
  std::vector<std::string> rows;
  for (int i = 0; i < getMessageCount(); ++i) rows.emplace_back(getMessageLine(i));
  return rows;
}

inline std::vector<std::string> choiceTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < getChoiceCount(); ++i) texts.emplace_back(getChoiceText(i));
  return texts;
}

// The rest of the script from the current position, decoded, without moving it.
inline std::string restOfScript() {
  const int32_t at = scriptPosition();
  std::string rest;
  for (int b = readScriptByte(); b >= 0; b = readScriptByte()) rest.push_back(static_cast<char>(b));
  setScriptPosition(at);
  return rest;
}

// While it lives, no file of this process may grow beyond `bytes`: a write past
// that fails with EFBIG, as one on a full disk fails (SIGXFSZ is ignored meanwhile
// so that the write returns instead of killing the test).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{std::min(bytes, saved_.rlim_max), saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

// Names in the working directory left by an interrupted replacement (the
// temporary files that are renamed over a save when complete).
inline std::vector<std::string> leftoverTemporaries() {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().find(".new-") != std::string::npos)
      left.push_back(entry.path().filename().string());
  return left;
}

}  // namespace harlo::test
