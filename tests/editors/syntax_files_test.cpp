// The syntax files name every command word the player knows, and every word an
// argument may be, so that a word added to the command table is not left
// plain (or marked unknown) in editors.
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "script/commands.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

// Checks the Vim and TextMate grammars against the script's command table, reading both as plain
// source text. The first test looks for each command word as a whole entry of an alternation,
// anywhere in the file. The second cuts one list of argument words out of each grammar with
// alternatives, reaching the TextMate one through patternNamed, and looks up in it the words
// commandArguments gives for each command. The comparison runs from table to grammar, so extra
// words in a grammar fail nothing.
TEST(SyntaxFiles, NameEveryCommandWord) {
  const std::string vim = test::sourceText("editors/vim/syntax/harlo.vim");
  const std::string textmate = test::sourceText("editors/textmate/harlo.tmLanguage.json");
  ASSERT_FALSE(vim.empty());
  // With exceptions off, bad JSON gives a discarded value, which the is_object check then catches.
  const nlohmann::json grammar = nlohmann::json::parse(textmate, nullptr, false);
  ASSERT_TRUE(grammar.is_object()) << "the TextMate grammar is not JSON";
  EXPECT_EQ(grammar["scopeName"], "source.harlo");
  std::vector<std::string> words(commandWords.begin(), commandWords.end());
  words.push_back("label");
  for (const std::string& word : words) {
    // The delimiters on both sides make the word a whole entry, in the middle, first or last, so a
    // longer word containing it does not count.
    EXPECT_TRUE(vim.find("\\|" + word + "\\|") != std::string::npos || vim.find("(" + word + "\\|") != std::string::npos ||
                vim.find("\\|" + word + "\\)") != std::string::npos)
        << word << " in the Vim syntax";
    EXPECT_TRUE(textmate.find("|" + word + "|") != std::string::npos || textmate.find("(" + word + "|") != std::string::npos ||
                textmate.find("|" + word + ")") != std::string::npos || textmate.find("(" + word + ")") != std::string::npos)
        << word << " in the TextMate grammar";
  }
}

// The words between the first '(' (Vim: "\\%(") after `from` and the ')'
// after them, split at `bar`.
std::set<std::string> alternatives(const std::string& text, size_t from, const std::string& open,
                                   const std::string& close, const std::string& bar) {
  std::set<std::string> words;
  const size_t start = text.find(open, from);
  // A rule that was not found arrives as npos and gives an empty set, which the caller asserts
  // against.
  if (from == std::string::npos || start == std::string::npos) return words;
  const size_t end = text.find(close, start);
  std::string_view list(text.data() + start + open.size(), end - start - open.size());
  // For "on|off", at goes 0, 3, 7: the last word ends at list.size(), and stepping over a bar that
  // is not there ends the loop.
  for (size_t at = 0; at <= list.size();) {
    const size_t next = std::min(list.find(bar, at), list.size());
    words.emplace(list.substr(at, next - at));
    at = next + bar.size();
  }
  return words;
}

// The pattern of the TextMate rule named `scope`, wherever it stands.
std::string patternNamed(const nlohmann::json& node, const std::string& scope) {
  if (node.is_object() && node.value("name", "") == scope && node.contains("match")) return node["match"];
  if (node.is_object() || node.is_array())
    for (const auto& child : node) {
      // Depth first, the first match wins; an empty string means none, also for a discarded parse
      // result.
      const std::string found = patternNamed(child, scope);
      if (!found.empty()) return found;
    }
  return "";
}

TEST(SyntaxFiles, NameEveryArgumentWord) {
  const std::string vim = test::sourceText("editors/vim/syntax/harlo.vim");
  const std::set<std::string> vimWords =
      alternatives(vim, vim.find("syntax match harloArgumentWord"), "\\%(", "\\)", "\\|");
  const std::string textmate =
      patternNamed(nlohmann::json::parse(test::sourceText("editors/textmate/harlo.tmLanguage.json"), nullptr, false),
                   "constant.language.harlo");
  const std::set<std::string> textmateWords = alternatives(textmate, 0, "(", ")", "|");
  ASSERT_FALSE(vimWords.empty());
  ASSERT_FALSE(textmateWords.empty());
  for (const char* command : commandWords) {
    const CommandArguments* arguments = commandArguments(command);
    ASSERT_NE(arguments, nullptr) << command;
    std::vector<std::string> words;
    // Null entries of ownWords hold no word and are skipped.
    for (const char* own : arguments->ownWords)
      if (own) words.push_back(own);
    for (int i = 0; i < arguments->wordCount; ++i) words.push_back(arguments->words[i].word);
    for (const std::string& word : words) {
      EXPECT_TRUE(vimWords.count(word)) << word << " (#" << command << ") in the Vim syntax";
      EXPECT_TRUE(textmateWords.count(word)) << word << " (#" << command << ") in the TextMate grammar";
    }
  }
}

}  // namespace
}  // namespace harlo
