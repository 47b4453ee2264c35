// The syntax files name every command word the player knows, so that a word
// added to the command table is not left plain (or marked unknown) in editors.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "script/commands.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

std::string sourceFile(const std::string& path) {
  std::ifstream in(test::sourceRoot() + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SyntaxFiles, NameEveryCommandWord) {
  const std::string vim = sourceFile("editors/vim/syntax/harlo.vim");
  const std::string textmate = sourceFile("editors/textmate/harlo.tmLanguage.json");
  ASSERT_FALSE(vim.empty());
  const nlohmann::json grammar = nlohmann::json::parse(textmate, nullptr, false);
  ASSERT_TRUE(grammar.is_object()) << "the TextMate grammar is not JSON";
  EXPECT_EQ(grammar["scopeName"], "source.harlo");
  std::vector<std::string> words(commandWords.begin(), commandWords.end());
  words.push_back("label");
  for (const std::string& word : words) {
    EXPECT_TRUE(vim.find("\\|" + word + "\\|") != std::string::npos || vim.find("(" + word + "\\|") != std::string::npos ||
                vim.find("\\|" + word + "\\)") != std::string::npos)
        << word << " in the Vim syntax";
    EXPECT_TRUE(textmate.find("|" + word + "|") != std::string::npos || textmate.find("(" + word + "|") != std::string::npos ||
                textmate.find("|" + word + ")") != std::string::npos || textmate.find("(" + word + ")") != std::string::npos)
        << word << " in the TextMate grammar";
  }
}

}  // namespace
}  // namespace harlo
