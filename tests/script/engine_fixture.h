#pragma once
// A script engine over a fixture game: the test writes a script into a fresh
// game folder and starts the engine on it; the parameterised form runs the same
// test on "text" (plain) and on "ta" (complemented).
#include <gtest/gtest.h>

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
    ASSERT_EQ(startScriptEngine(), 1);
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

}  // namespace harlo::test
