// The author's trace of a short game, line by line: commands with their lines,
// stops, a choice, jumps, pictures and sounds not found, saves and loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/trace.h"
#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

class TraceTest : public RunnerTest {
 protected:
  // Plays the replay with the trace written to memory; its lines.
  std::vector<std::string> traced(const std::string& replay) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* sink = open_memstream(&buffer, &size);
    startTrace(sink);
    EXPECT_EQ(play(replay), 0) << error;
    stopTrace();
    std::fclose(sink);
    std::istringstream text(std::string(buffer, size));
    std::free(buffer);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
};

constexpr char script[] =
    "#title trace\n"         // 1
    "#frame frame.bmp\n"     // 2
    "#face f9.bmp\n"         // 3
    "#bak b1.bmp\n"          // 4
    "@hello\n"               // 5
    ".\n"                    // 6
    "!\n"                    // 7
    "go,next\n"              // 8
    "stay,nowhere\n"         // 9
    "!\n"                    // 10
    "#label next\n"          // 11
    "#back gone.bmp\n"       // 12
    "#wave nope.wav\n"       // 13
    "#flagjamp 1=1,next\n"   // 14
    "#fade all\n"            // 15
    "@bye.\n";               // 16

TEST_F(TraceTest, EachEventIsOneLine) {
  standardGame(script);
  const std::vector<std::string> lines = traced(
      "key enter\n"     // to the choice
      "key down\n"
      "key enter\n"     // "go": to the fade, then the last message
      "wait 2000\n"
      "command 1025\n"  // save in slot 1
      "command 1281\n"  // load it
      "command 1283\n"  // slot 3 is empty
      "key enter\n");   // past the end
  const std::vector<std::string> expected = {
      "text:1: #title trace",
      "text:2: #frame frame.bmp",
      "text:3: #face f9.bmp",
      "text:4: #bak b1.bmp: not a command, nothing happens",
      "text:5: stop: message of 2 rows: hello",
      "face f9.bmp is not in fa",
      "text:7: stop: choice of 2: go / stay",
      "choice 1 taken: go",
      "jump to label next at text:11",
      "text:12: #back gone.bmp",
      "text:13: #wave nope.wav",
      "text:14: #flagjamp 1=1,next",
      "text:14: the condition 1=1 does not hold: no jump",
      "text:15: #fade all: a stop, the scene changes first",
      "picture gone.bmp (back) is not in ga",
      "text:16: stop: message of 1 row: bye",
      "wave nope.wav is not in wa: silence",
      "saved to slot 1",
      "loaded slot 1",
      "slot 3 holds no saved game: nothing loaded",
      "the script has ended",
      // The load rebuilds the whole scene at the next input, and looks again.
      "picture gone.bmp (back) is not in ga",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(TraceTest, OffByDefaultAndOnWithTheOption) {
  standardGame(script);
  EXPECT_FALSE(tracing());
  writeFile("replay", "key enter\n");
  ASSERT_EQ(runProgram("--headless --replay replay --out out ."), 0) << error;
  EXPECT_EQ(error, "");
  ASSERT_EQ(runProgram("--trace --headless --replay replay --out out ."), 0) << error;
  EXPECT_EQ(error.rfind("text:1: #title trace\ntext:2: #frame frame.bmp\n", 0), 0u) << error;
}

}  // namespace
}  // namespace harlo::test
