// The text for readers through the headless runner: what is read aloud and
// copied (the state's speech and clipboard records) at each stop, at the
// choices and their highlight, in the history and going back from it, while
// skipping and on Ctrl+C; and --text-out through the program, to a file, a
// pipe nobody reads and a path that cannot take lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/settings.h"
#include "platform/core/virtual_keys.h"
#include "shell/headless_runner.h"
#include "shell/reader/reading_layer.h"
#include "shell/reader/text_out.h"
#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

// Three message stops (the first two behind transitions), then a choice.
const char* const story =
    "#frame frame.bmp\n"
    "#back b1.bmp\n"
    "#mixkind line\n"
    "#fade all\n"
    "@【澪】「One」.\n"
    "#back b2.bmp\n"
    "#fade back\n"
    "@Two.\n"
    "@Three\n"
    "second row.\n"
    "!\n"
    "Left,left\n"
    "Right,right\n"
    "!\n"
    "#label left\n"
    "@Went left.\n"
    "#label right\n"
    "@Went right.\n";

class ReaderOutputsTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    std::filesystem::create_directories("config/harlo");
    ::setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
    for (const char* name : {"HARLO_SPEECH", "HARLO_COPYTOCLIPBOARD", "HARLO_SPEECHRATE", "HARLO_SPEECHVOLUME"})
      ::unsetenv(name);
    standardGame(shiftJis(story));
  }
  void TearDown() override {
    closeTextOut();
    ::unsetenv("XDG_CONFIG_HOME");
  }
  // As the window does when it comes to the front after the file changed.
  void settings(const std::string& lines) {
    writeFile("config/harlo/harlo.conf", "[General]\n" + lines);
    readUserSettings();
  }
  nlohmann::json speech(const std::string& name) { return state(name)["speech"]; }
  nlohmann::json clipboard(const std::string& name) { return state(name)["clipboard"]; }
  std::string lines(const char* file) {
    const Bytes bytes = readFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(ReaderOutputsTest, EachStopIsSaidOnceShownAndGoingOnStopsIt) {
  ASSERT_EQ(play("key v\nwait 1500\nstate one\nkey space\nwait 10\nstate fading\nwait 1500\nstate two\n"
                 "key space\nwait 300\nstate three\nkey space\nwait 300\nstate choices\nkey down\nstate left\n"
                 "key down\nstate right\nkey v\nstate off\nkey enter\nwait 300\nstate picked\n"),
            0)
      << error;
  // Turned on before the first stop was shown: nothing until it is.
  EXPECT_EQ(speech("one")["last"], "澪 One");
  EXPECT_EQ(speech("one")["count"], 1);
  // Going on stops it while the next scene's transition runs.
  EXPECT_EQ(speech("fading")["count"], 1);
  EXPECT_EQ(speech("fading")["cancels"], 1);
  EXPECT_EQ(speech("two")["last"], "Two");
  EXPECT_EQ(speech("three")["last"], "Three second row");
  EXPECT_EQ(speech("choices")["last"], "選択肢。Left。Right。");
  EXPECT_EQ(speech("left")["last"], "Left");
  EXPECT_EQ(speech("right")["last"], "Right");
  EXPECT_EQ(speech("right")["count"], 6);
  // Off, it stops and says nothing more.
  EXPECT_EQ(speech("off")["on"], false);
  EXPECT_EQ(speech("off")["cancels"], 2);
  EXPECT_EQ(speech("picked")["count"], 6);
  // Nothing was copied: the clipboard's toggle is off.
  EXPECT_EQ(clipboard("picked")["count"], 0);
}

TEST_F(ReaderOutputsTest, SkipSaysCopiesAndWritesNothingItPasses) {
  settings("speech=1\ncopyToClipboard=1\n");
  std::string why;
  ASSERT_TRUE(openTextOut(dir.path() + "/lines", why)) << why;
  ASSERT_EQ(play("wait 1500\nstate one\nhold ctrl\nwait 3000\nstate choice\nrelease ctrl\n"), 0) << error;
  closeTextOut();
  EXPECT_EQ(speech("one")["on"], true);
  EXPECT_EQ(clipboard("one")["last"], "【澪】「One」");
  const nlohmann::json said = speech("choice"), copied = clipboard("choice");
  EXPECT_EQ(said["last"], "選択肢。Left。Right。");
  EXPECT_EQ(said["count"], 2);
  EXPECT_EQ(said["cancels"], 1);  // the first stop's, when the skip went on from it
  EXPECT_EQ(copied["last"], "Left\nRight");
  EXPECT_EQ(copied["count"], 2);
  EXPECT_EQ(lines("lines"), "【澪】「One」\nLeft\tRight\n");
}

TEST_F(ReaderOutputsTest, CtrlCCopiesTheStopInFrontWithoutGoingOn) {
  // A quick Ctrl+C: copied, and the game stays where it was.
  ASSERT_EQ(play("wait 1500\nstate before\nhold ctrl\nwait 80\nkey c\nwait 1000\nstate quick\nrelease ctrl\n"), 0)
      << error;
  EXPECT_EQ(clipboard("quick")["last"], "【澪】「One」");
  EXPECT_EQ(clipboard("quick")["count"], 1);
  EXPECT_EQ(state("quick")["scriptOffset"], state("before")["scriptOffset"]);
  EXPECT_EQ(state("quick")["reader"]["skipping"], false);

  // A slow one, after the skip has begun: still the stop the reader saw when
  // Ctrl went down, and the skip ends there.
  ASSERT_EQ(play("wait 1500\nhold ctrl\nwait 400\nkey c\nstate slow\nwait 3000\nstate later\nrelease ctrl\n"), 0)
      << error;
  EXPECT_EQ(clipboard("slow")["last"], "【澪】「One」");
  EXPECT_EQ(state("later")["scriptOffset"], state("slow")["scriptOffset"]);

}

// More pages than the history's column holds, so that it scrolls.
TEST_F(ReaderOutputsTest, TheHistorysPageUnderTheCursorIsSaidAndCopied) {
  std::string pages = "#frame frame.bmp\n";
  std::string replay = "wait 100\n";
  for (int i = 1; i <= 30; ++i) {
    pages += "@Page " + std::to_string(i) + ".\n";
    if (i > 1) replay += "key space\nwait 50\n";
  }
  standardGame(pages);
  settings("speech=1\n");
  ASSERT_EQ(play(replay + "key l\nstate opened\nhold ctrl\nkey c\nrelease ctrl\nstate copied\nkey up\nstate up\n"
                          "wheel up\nhold ctrl\nkey c\nrelease ctrl\nstate wheel\n"),
            0)
      << error;
  EXPECT_EQ(state("opened")["reader"]["history"]["pages"], 30);
  EXPECT_EQ(speech("opened")["last"], "Page 30");
  EXPECT_EQ(clipboard("copied")["last"], "Page 30");
  EXPECT_EQ(speech("up")["last"], "Page 29");
  EXPECT_EQ(speech("wheel")["last"], "Page 28");
  EXPECT_EQ(clipboard("wheel")["last"], "Page 28");
}

// Where every page fits: Up chooses the page above, the pointer the page under
// it (Ctrl pressed there keeps it), and a click goes back to it; what is said
// and copied follows the choice, and going back says the stop gone back to.
TEST_F(ReaderOutputsTest, TheHistorysPageAChoiceWouldTakeIsSaidCopiedAndGoneBackTo) {
  settings("speech=1\n");
  // (100, 20) lies in the oldest page, set at the top.
  ASSERT_EQ(play("wait 1500\nkey space\nwait 1500\nkey space\nwait 300\nkey l\nstate opened\nkey up\nstate up\n"
                 "hold ctrl\nkey c\nrelease ctrl\nstate upCopied\nmove 100 20\nstate pointed\nhold ctrl\nkey c\n"
                 "release ctrl\nstate pointCopied\nclick 100 20\nwait 1500\nstate back\n"),
            0)
      << error;
  EXPECT_EQ(speech("opened")["last"], "Three second row");
  EXPECT_EQ(speech("up")["last"], "Two");
  EXPECT_EQ(clipboard("upCopied")["last"], "Two");
  EXPECT_EQ(speech("pointed")["last"], "澪 One");
  EXPECT_EQ(clipboard("pointCopied")["last"], "【澪】「One」");
  const nlohmann::json back = state("back");
  EXPECT_EQ(back["reader"]["history"]["pages"], 1);
  EXPECT_EQ(back["reader"]["rollbackStops"], 1);
  EXPECT_EQ(back["speech"]["last"], "澪 One");
  EXPECT_EQ(back["speech"]["count"], speech("pointed")["count"].get<int>() + 1);
  EXPECT_EQ(back["speech"]["cancels"], speech("pointed")["cancels"].get<int>() + 1);
}

// With skipUnread=0 a held Ctrl stops at text not read before, which is then
// read aloud as any stop the reader stays at.
TEST_F(ReaderOutputsTest, AStopAHeldCtrlStopsAtIsSaid) {
  settings("speech=1\nskipUnread=0\n");
  ASSERT_EQ(play("wait 1500\nstate one\nhold ctrl\nkey space\nwait 1500\nstate two\nrelease ctrl\n"), 0) << error;
  EXPECT_EQ(state("two")["messages"][0], "Two");
  EXPECT_EQ(speech("two")["last"], "Two");
}

// The corner sign waits for Ctrl's skip, so that a Ctrl+C does not flash it.
TEST_F(ReaderOutputsTest, TheSkipSignComesOnlyOnceCtrlSkips) {
  startHeadless(dir.path() + "/out");
  headlessWait(1500);
  headlessCtrl(true);
  EXPECT_EQ(readerIndicator(), ReadingIndicator::none);
  headlessKey(vkA + ('C' - 'A'));
  headlessWait(300);
  EXPECT_EQ(readerIndicator(), ReadingIndicator::none) << "Ctrl+C ended the skip";
  headlessCtrl(false);
  headlessCtrl(true);
  headlessWait(250);
  EXPECT_EQ(readerIndicator(), ReadingIndicator::skip);
  finishHeadless();
}

TEST_F(ReaderOutputsTest, TheClipboardsToggleCopiesTheStopInFrontAtOnce) {
  ASSERT_EQ(play("wait 1500\nstate off\n"), 0) << error;
  EXPECT_EQ(clipboard("off")["on"], false);
  // No key turns it on: the menu does, and the setting it leaves.
  settings("copyToClipboard=1\n");
  ASSERT_EQ(play("wait 1500\nstate on\nkey space\nwait 1500\nstate next\ncommand 2304\nmove 11 11\nwait 2500\nstate title\n"), 0)
      << error;
  EXPECT_EQ(clipboard("on")["last"], "【澪】「One」");
  EXPECT_EQ(clipboard("next")["last"], "Two");
  // Back at the title, its first stop is copied anew.
  EXPECT_EQ(clipboard("title")["count"], 3);
}

TEST_F(ReaderOutputsTest, TextOutWritesALinePerStopWherePathLeadsAndRefusesWhatCannotTakeLines) {
  writeFile("replay", "wait 1500\nkey space\nwait 1500\nkey space\nwait 300\n");
  writeFile("lines", "earlier run\n");
  ASSERT_EQ(runProgram("--headless --replay replay --out out --text-out lines ."), 0) << error;
  EXPECT_EQ(lines("lines"), "earlier run\n【澪】「One」\nTwo\nThree second row\n");

  // A pipe nobody reads: the game plays on, nothing waits for a reader.
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  ASSERT_EQ(runProgram("--headless --replay replay --out out --text-out pipe ."), 0) << error;

  std::filesystem::create_directory("folder");
  EXPECT_EQ(runProgram("--headless --replay replay --out out --text-out folder ."), 2);
  EXPECT_NE(error.find("--text-out"), std::string::npos) << error;
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace harlo::test
