// The replay language's one table: the docs and the man page list each of its
// words as it is read, every line reads back from what is written of it (the
// window's recorder writes nothing else), and so does every key's name.
#include <algorithm>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/virtual_keys.h"
#include "shell/replay_lines.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

std::vector<std::string> split(std::string_view text, char at) {
  std::vector<std::string> parts;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(at, start), text.size());
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

const ReplayWord* rowOf(std::string_view word) {
  for (const ReplayWord& row : replayWords)
    if (row.word == word) return &row;
  return nullptr;
}

// Whether the arguments of a line as the docs write it (NAME for any name, up
// for one of up|down) fit the row's form, optional arguments left out or not.
bool fitsForm(const std::vector<std::string>& arguments, std::string_view form) {
  const std::vector<std::string> parts = split(form, ' ');
  size_t required = 0;
  for (const std::string& part : parts) required += part[0] == '[' ? 0 : 1;
  if (arguments.size() < required || arguments.size() > parts.size()) return false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string part = parts[i][0] == '[' ? parts[i].substr(1, parts[i].size() - 2) : parts[i];
    const std::vector<std::string> words = split(part, '|');
    if (std::find(words.begin(), words.end(), arguments[i]) == words.end()) return false;
  }
  return true;
}

void expectEveryWord(const std::set<std::string>& listed, const char* where) {
  for (const ReplayWord& row : replayWords)
    EXPECT_TRUE(listed.count(std::string(row.word))) << row.word << " in " << where;
}

// The first column of the table of lines in "The replay file": `wheel up`, `wheel down`.
TEST(ReplayLines, TheDocsListEveryWordAsItIsRead) {
  const std::string docs = test::sourceText("docs/headless-runner.md");
  std::istringstream in(docs.substr(std::min(docs.find("## The replay file"), docs.size())));
  std::string line;
  while (std::getline(in, line) && line.rfind("| line |", 0) != 0) {
  }
  std::getline(in, line);  // |---|---|
  std::set<std::string> listed;
  while (std::getline(in, line) && line.rfind("| `", 0) == 0) {
    const std::vector<std::string> spans = split(line.substr(1, line.find('|', 1) - 1), '`');
    for (size_t i = 1; i < spans.size(); i += 2) {  // inside the backticks
      std::vector<std::string> words = split(spans[i], ' ');
      const ReplayWord* row = rowOf(words[0]);
      ASSERT_NE(row, nullptr) << spans[i] << ": a word the runner does not read";
      listed.insert(words[0]);
      words.erase(words.begin());
      EXPECT_TRUE(fitsForm(words, row->arguments)) << spans[i] << " against " << row->word << " " << row->arguments;
    }
  }
  ASSERT_FALSE(listed.empty()) << "no table of lines in docs/headless-runner.md";
  expectEveryWord(listed, "docs/headless-runner.md");
}

// The lines after "one command a line:" in THE HEADLESS RUNNER, each
// "*hold* ctrl, *release* ctrl (a note)++": the word and its form as the table has it.
TEST(ReplayLines, TheManPageListsEveryWordInItsForm) {
  const std::string page = test::sourceText("man/harlo.1.scd");
  std::istringstream in(page.substr(std::min(page.find("one command a line:"), page.size())));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);  // the blank line before the list
  std::set<std::string> listed;
  while (std::getline(in, line) && !line.empty()) {
    line = line.substr(line.find_first_not_of('\t'));
    line = line.substr(0, std::min({line.find(" ("), line.find("++"), line.size()}));
    for (std::string item : split(line, ',')) {
      item = item.substr(item.find_first_not_of(' '));
      std::erase(item, '_');  // _NAME_: italics
      const std::vector<std::string> words = split(item, '*');
      ASSERT_FALSE(words.empty()) << line;
      const ReplayWord* row = rowOf(words[0]);
      ASSERT_NE(row, nullptr) << item << ": a word the runner does not read";
      listed.insert(words[0]);
      EXPECT_EQ(words.size() > 1 ? words[1] : "", " " + std::string(row->arguments)) << item;
    }
  }
  ASSERT_FALSE(listed.empty()) << "no list of lines in man/harlo.1.scd";
  expectEveryWord(listed, "man/harlo.1.scd");
}

ReplayStep onlyStep(const std::string& text) {
  std::vector<ReplayStep> steps;
  std::string error;
  EXPECT_TRUE(parseReplay(text, "r", steps, error)) << error;
  EXPECT_EQ(steps.size(), 1u) << text;
  return steps.empty() ? ReplayStep{} : steps[0];
}

// Every word's line, read and written back in the one spelling the recorder
// writes, which reads as the same step.
TEST(ReplayLines, EachStepIsWrittenAsALineThatReadsBackTheSame) {
  struct Case {
    const char* line;
    const char* written;
  };
  const Case cases[] = {
      {"key SPACE", "key space"},
      {"key F05", "key f5"},
      {"key vk:65", "key a"},
      {"key vk:8", "key backspace"},
      {"key VK:200", "key vk:200"},
      {" click\t0  65535 ", "click 0 65535"},
      {"middle 1 2", "middle 1 2"},
      {"move 640 480", "move 640 480"},
      {"wheel up", "wheel up"},
      {"wheel down", "wheel down"},
      {"hold ctrl", "hold ctrl"},
      {"release ctrl", "release ctrl"},
      {"pad start", "pad start"},
      {"pad RightShoulder down", "pad rightshoulder down"},
      {"pad a up", "pad a up"},
      {"command 1025", "command 1025"},
      {"command 768", "command 768"},
      {"slot save 1", "slot save 1"},
      {"slot load 6", "slot load 6"},
      {"wait 0086400000", "wait 86400000"},
      {"snapshot a-b_c.d", "snapshot a-b_c.d"},
      {"state end", "state end"},
  };
  std::set<ReplayStep::Kind> kinds;
  for (const Case& c : cases) {
    const ReplayStep step = onlyStep(c.line);
    kinds.insert(step.kind);
    EXPECT_EQ(replayLine(step), c.written) << c.line;
    const ReplayStep again = onlyStep(replayLine(step));
    EXPECT_TRUE(again.kind == step.kind && again.a == step.a && again.b == step.b && again.name == step.name) << c.line;
  }
  EXPECT_EQ(kinds.size(), replayWords.size()) << "a word without a case";
}

TEST(ReplayLines, EveryKeysNameReadsBackAsTheKey) {
  for (int key = 0; key < 256; ++key) EXPECT_EQ(replayKeyCode(replayKeyName(key)), key) << replayKeyName(key);
  // Outside 0 to 255, the key the low byte names.
  EXPECT_EQ(replayKeyName(256 + vkSpace), "vk:32");
  EXPECT_EQ(replayKeyName(-1), "vk:255");
  for (const char* name : {"", "f0", "f13", "vk:", "vk:256", "vk:-1", "aa", "spacebar", "+1"})
    EXPECT_EQ(replayKeyCode(name), -1) << name;
}

}  // namespace
}  // namespace harlo
