// The readers that take runs of bytes in place (a command line, the rest of a
// comment line, a message block) against the same readers written one
// readScriptByte at a time (the command line's is the engine's own fallback), over random scripts made of the bytes that matter
// to them: blanks, CR and CR CR, NUL, 0xFF, '.', LF, Shift-JIS pairs, long
// runs, and ends of the file anywhere. Both must leave the same parts or rows,
// the same position, count of reads and end-of-file indicator.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"
#include "tests/script/engine_fixture.h"

namespace harlo::test {
namespace {

void referenceSkip() {
  for (int b = readScriptByte(); b != '\n' && b != -1;) b = readScriptByte();
}

std::vector<std::string> referenceMessageBlock() {
  std::vector<std::string> rows;
  std::string row;
  bool pending = false;
  for (;;) {
    const int b = readScriptByte() & 0xFF;
    if (b == '\n' || b == '.' || b == 0xFF) {
      pending = false;
      if (row.empty() && b == '\n') continue;
      rows.push_back(row.c_str());
      row.clear();
      if (static_cast<int>(rows.size()) == maxRows || b == '.') return rows;
      continue;
    }
    if (!pending && isLeadByte(b))
      pending = true;
    else if (pending && isTrailByte(b))
      pending = false;
    row.push_back(static_cast<char>(b));
    if (static_cast<int>(row.size()) < messageRowText) continue;
    const bool split = pending;
    pending = false;
    if (split) row.pop_back();
    rows.push_back(row.c_str());
    if (static_cast<int>(rows.size()) == maxRows) return rows;
    row = split ? std::string(1, static_cast<char>(b)) : std::string();
  }
}

std::string randomScript(std::mt19937& random) {
  static const char* const pieces[] = {"frame", "a",   " ",        "\t",       "  \t ", "\r",
                                       "\r\r",   "\r\n", "\n",       ".",         "\xff",   "\x82\xa0",
                                       "\x88\x9f", "x.y", "long-word-of-many-bytes-0123456789"};
  std::string script;
  const int count = static_cast<int>(random() % 40);
  for (int i = 0; i < count; ++i) {
    const size_t p = random() % (sizeof pieces / sizeof pieces[0] + 2);
    if (p == sizeof pieces / sizeof pieces[0]) script.push_back('\0');
    else if (p > sizeof pieces / sizeof pieces[0]) script += std::string(random() % 120, 'x');
    else script += pieces[p];
  }
  return script;
}

struct Where {
  int32_t position;
  uint64_t reads;
  bool atEnd;
  bool operator==(const Where&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Where& w) {
  return out << "position " << w.position << ", reads " << w.reads << ", at end " << w.atEnd;
}

Where where() { return {scriptPosition(), scriptReadCount(), scriptAtEnd()}; }

class ReadingInPlace : public EngineTest, public ::testing::WithParamInterface<int> {
 protected:
  // Runs `inPlace` and `reference` from the same start (sometimes with a byte
  // pushed back) and compares what they read and where they leave the script.
  template <typename InPlace, typename Reference>
  void check(InPlace inPlace, Reference reference) {
    std::mt19937 random(static_cast<uint32_t>(GetParam()));
    for (int round = 0; round < 3000; ++round) {
      const std::string script = randomScript(random);
      openScriptBytes(reinterpret_cast<const uint8_t*>(script.data()), script.size(), ScriptCoding::plain);
      const int32_t from = script.empty() ? 0 : static_cast<int32_t>(random() % (script.size() + 1));
      const bool pushBack = from > 0 && random() % 4 == 0;
      const auto startAt = [&] {
        setScriptPosition(pushBack ? from - 1 : from);
        if (pushBack) unreadScriptByte(readScriptByte());
      };
      startAt();
      const uint64_t readsBefore = scriptReadCount();
      const auto got = inPlace();
      Where gotWhere = where();
      gotWhere.reads -= readsBefore;
      startAt();
      const uint64_t referenceBefore = scriptReadCount();
      const auto expected = reference();
      Where expectedWhere = where();
      expectedWhere.reads -= referenceBefore;
      ASSERT_EQ(got, expected) << "round " << round;
      ASSERT_EQ(gotWhere, expectedWhere) << "round " << round;
      closeScript();
    }
  }
};

TEST_P(ReadingInPlace, CommandLinesAsByteByByte) {
  const auto parts = [](auto read) {
    char word[100], argument[100];
    read(word, argument);
    return std::string(word) + "|" + argument;
  };
  check([&] { return parts([](char* w, char* a) { readCommandLine(w, 100, a, 100); }); },
        [&] { return parts([](char* w, char* a) { readCommandLineByteByByte(w, 100, a, 100); }); });
}

TEST_P(ReadingInPlace, CommentLinesAsByteByByte) {
  check([] { return (skipRestOfLine(), readScriptByte()); }, [] { return (referenceSkip(), readScriptByte()); });
}

TEST_P(ReadingInPlace, MessageBlocksAsByteByByte) {
  check(
      [] {
        resetSceneState();
        readMessageBlock();
        std::vector<std::string> rows;
        for (int i = 0; i < getMessageCount(); ++i) rows.emplace_back(getMessageLine(i));
        return rows;
      },
      [] { return referenceMessageBlock(); });
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReadingInPlace, ::testing::Values(7, 8));

}  // namespace
}  // namespace harlo::test
