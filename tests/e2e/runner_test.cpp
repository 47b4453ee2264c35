// The runner's own behaviour: the whole command set of a replay, the state it
// writes, the close at the end, and what it says about bad replays and folders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "script/commands.h"
#include "script/scene_state.h"
#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

class RunnerCommandsTest : public RunnerTest {};

TEST_F(RunnerCommandsTest, EveryCommandOfTheLanguageIsCounted) {
  // Each command word appears once, apart from #flag, which appears twice. Both jumps lead to the
  // label right after them, so taking them leaves out none of the counted lines.
  standardGame(
      "#title All\n#frame frame.bmp\n#back b1.bmp\n#charl girl.bmp\n#charr boy.bmp\n#winkl wgirl.bmp\n"
      "#winkr wboy.bmp\n#face f1.bmp\n#wave ding.wav\n#wavel ding.wav\n#midi theme.mid\n#trans off\n"
      "#message off\n#flag 200=7\n#flag 3=2\n#textboxx 173\n#textboxy 325\n#textboxwidth 440\n"
      "#textboxheight 132\n#mixkind alpha\n#autojamp off\n#flagjamp 3=2,here\n#label here\n#jamp there\n"
      "#label there\n#wait 0\n#unknown word\n#mask off\n#fade all\n@All done.\n");
  ASSERT_EQ(play("wait 300\nstate all\n"), 0) << error;
  const nlohmann::json all = state("all");
  EXPECT_EQ(all["messages"], nlohmann::json::parse(R"(["All done"])"));
  // The size is compared as well as the entries, so "#unknown word" must not have gained an entry
  // of its own.
  ASSERT_EQ(all["commandsRun"].size(), static_cast<size_t>(commandWordCount));
  // One side is made a std::string so that the text is compared, not the two pointers.
  for (const char* word : commandWords) EXPECT_EQ(all["commandsRun"][word], word == std::string("flag") ? 2 : 1) << word;
  EXPECT_EQ(all["flags"][200], 7);
  EXPECT_EQ(all["flags"][3], 2);
  EXPECT_EQ(all["wave"], nlohmann::json::parse(R"({"playing": 1, "name": "ding.wav", "loop": 1})"));
  EXPECT_EQ(all["name"]["winkl"], "wgirl.bmp");
  EXPECT_EQ(all["title"], "All  - Harlo ADV");
}

TEST_F(RunnerCommandsTest, KeysByNameAndCodeReachTheGameAsTheWindowLatchesThem) {
  standardGame("#frame frame.bmp\n@one.\n@two.\n@three.\n@four.\n");
  // Going from "one" to "four" takes exactly three steps: Space by its code, Enter, and the click
  // inside the picture. Had a key before the first state stepped the game, "one" would already be
  // gone there.
  ASSERT_EQ(play("key f1\n"      // 112: an update, no step
                 "key q\n"
                 "key escape\nkey left\nkey right\nkey up\nkey down\n"
                 "key vk:9\n"    // Tab has no event code
                 "state one\n"
                 "key vk:32\n"   // Space by its code
                 "state two\n"
                 "key enter\n"
                 "click 639 479\n"
                 "click 640 100\n"  // outside the picture: not latched
                 "state four\n"),
            0)
      << error;
  EXPECT_EQ(state("one")["messages"], nlohmann::json::parse(R"(["one"])"));
  EXPECT_EQ(state("two")["messages"], nlohmann::json::parse(R"(["two"])"));
  const nlohmann::json four = state("four");
  EXPECT_EQ(four["messages"], nlohmann::json::parse(R"(["four"])"));
  // 639, 479 is the last pixel of the picture. The click at x 640 came later, so the position
  // would read 640, 100 if it had been latched.
  EXPECT_EQ(four["latch"], nlohmann::json::parse(R"({"code": 0, "x": 639, "y": 479})"));
}

TEST_F(RunnerCommandsTest, WindowCommandsAreCarriedOutOrNotedAndTheEndClosesTheWindow) {
  standardGame("#frame frame.bmp\n#flag 130=5\n#flag 5=1\n@one.\n");
  // 1792 and 2048 switch the music backend to 0 and back to 1, and 768 closes the window. State
  // and snapshot are still accepted after the close, which lets the test look at a closed window.
  ASSERT_EQ(play("command 256\n"
                 "command 512\n"
                 "command 1536\n"
                 "command 1792\n"
                 "state sequencer\n"
                 "command 2048\n"
                 "state library\n"
                 "command 768\n"
                 "state closed\n"
                 "snapshot closed\n"),
            0)
      << error;
  const nlohmann::json sequencer = state("sequencer");
  // 1792 has already run at this point but isn't in the list: it was carried out, as the backend
  // below shows, and not merely noted.
  EXPECT_EQ(sequencer["commands"], nlohmann::json::parse("[256, 512, 1536]"));
  EXPECT_EQ(sequencer["midi"]["backend"], 0);
  EXPECT_EQ(sequencer["window"]["fullscreen"], 0);  // 1536 is only noted
  EXPECT_EQ(state("library")["midi"]["backend"], 1);
  const nlohmann::json closed = state("closed");
  EXPECT_EQ(closed["driverState"], 1028);
  EXPECT_EQ(closed["window"]["closed"], true);
  const SurfacePtr picture = snapshot("closed");  // the engine is gone: black
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(filledWith(picture.get(), 0, 0, 640, 480, black));
  const Bytes sag = readFileBytes("sag");
  // The file keeps flags 128 to 255, one byte each, so flag 130 is byte 2. Flag 5, also set by the
  // script, lies below that range and has no place in it.
  ASSERT_EQ(sag.size(), 128u);
  EXPECT_EQ(sag[2], 5);
}

TEST_F(RunnerCommandsTest, TheEndOfTheReplayClosesTheWindowAndWritesTheFlags) {
  standardGame("#flag 255=9\n@one.\n");
  // Three bytes reach flags 128, 129 and 130. Flag 131 is the first one past the block and must
  // stay 0.
  writeFile("sag", Bytes(3, 1));  // a short block sets the flags it covers
  ASSERT_EQ(play("state first\n"), 0) << error;
  EXPECT_EQ(state("first")["flags"][130], 1);
  EXPECT_EQ(state("first")["flags"][131], 0);
  const Bytes sag = readFileBytes("sag");
  // The replay has no close command, so the file can only come from the run's end. It is written
  // at full length although a short one was read; its last byte, 127, is flag 255.
  ASSERT_EQ(sag.size(), 128u);
  EXPECT_EQ(sag[127], 9);
}

TEST_F(RunnerCommandsTest, TheStateHoldsEveryFieldAndDecodesShiftJis) {
  // The two bytes after the title's characters are not a valid pair. Decoding replaces 0x85 alone
  // with U+FFFD and keeps 0x40 as "@", as the title expected below shows.
  standardGame("#title " + shiftJis("物語") + "\x85\x40\n!\n" + shiftJis("はい") + ",a\n!\n");
  ASSERT_EQ(play("state s\n"), 0) << error;
  const nlohmann::json s = state("s");
  for (const char* field : {"title", "slots", "slot", "names", "name", "flags", "messages", "choices", "highlight", "textBox",
                            "transition", "presenter", "blink", "latch", "driverState", "clock", "scriptOffset",
                            "timers", "wave", "midi", "commands", "commandsRun"})
    EXPECT_TRUE(s.contains(field)) << field;
  EXPECT_EQ(s["slots"].size(), 20u);
  // The named slots are the array's values under their names.
  ASSERT_EQ(s["slot"].size(), 20u);
  // Ties the order of slotWords to the slot numbers: a word moved in that table without its slot
  // fails here under its own name.
  for (int i = 0; i < slotCount; ++i) EXPECT_EQ(s["slot"][slotWords[i]], s["slots"][i]) << slotWords[i];
  // "names" is keyed by the slot's number written as text, hence "11" in quotes, while "slots" is
  // a plain array.
  EXPECT_EQ(s["name"]["title"], s["names"]["11"]);
  EXPECT_EQ(s["flags"].size(), 256u);
  EXPECT_EQ(s["title"], "物語\uFFFD@  - Harlo ADV");
  // The script has no label "a". The target is just reported here, since the replay never picks
  // the choice.
  EXPECT_EQ(s["choices"], nlohmann::json::parse(R"([{"text": "はい", "target": "a"}])"));
  for (const char* side : {"left", "right"})
    for (const char* field : {"phase", "since", "interval"}) EXPECT_TRUE(s["blink"][side].contains(field));
  for (const char* field : {"fadeguard", "paintmode", "backshown", "charlshown", "charrshown"})
    EXPECT_TRUE(s["presenter"].contains(field)) << field;
}

// Authors compare a run with the last good one: the same replay gives the same
// files, byte for byte.
TEST_F(RunnerCommandsTest, AReplayGivesTheSameFilesEveryTime) {
  standardGame("#frame frame.bmp\n#back b1.bmp\n#charl girl.bmp\n#charr boy.bmp\n#mixkind sleet\n#fade all\n"
               "@" + shiftJis("こんにちは") + ".\n#wait 2\n!\nyes,a\nno,a\n!\n#label a\n@end.\n");
  const std::string replay = "wait 500\nkey space\nwait 1700\nsnapshot a\nstate a\nwait 2000\nsnapshot b\nstate b\n";
  ASSERT_EQ(play(replay), 0) << error;
  // The contents are kept in memory because the second run writes to the same four paths.
  std::vector<Bytes> first;
  for (const char* file : {"out/a.png", "out/a.json", "out/b.png", "out/b.json"}) first.push_back(readFileBytes(file));
  // The first run wrote its flags here as it closed. Left in place, the file would be read by the
  // second run, which would then not start from the same state.
  std::filesystem::remove("sag");
  ASSERT_EQ(play(replay), 0) << error;
  int i = 0;
  for (const char* file : {"out/a.png", "out/a.json", "out/b.png", "out/b.json"}) {
    // Two empty results would compare equal, so each file must first be shown to hold something.
    // The index moves on in the next line, once both checks have used it.
    EXPECT_FALSE(first[i].empty()) << file;
    EXPECT_EQ(readFileBytes(file), first[i++]) << file;
  }
}

// Replays that stop the run before anything starts, with the line they name.
TEST_F(RunnerCommandsTest, BadLinesStopTheRunWithTheirLineNumber) {
  standardGame("@one.\n");
  struct Case {
    const char* line;
    const char* says;
  };
  // `says` is a piece of the expected message, not the whole of it. Some rows sit right at a
  // limit, such as vk:256, one past the largest byte value.
  const Case cases[] = {
      {"jump 1", "unknown command \"jump\""},
      {"key", "key takes 1 argument (key NAME)"},
      {"key banana", "unknown key name"},
      {"key f13", "unknown key name"},
      {"key vk:256", "unknown key name"},
      {"click 1", "click takes 2 arguments"},
      {"click -1 5", "bad coordinates"},
      {"move a b", "bad coordinates"},
      {"command 999", "unknown window command"},
      {"command 1030", "unknown window command"},
      {"wait -5", "bad wait"},
      {"wait 99999999999999", "bad wait"},
      {"snapshot ../x", "bad name"},
      {"state", "state takes 1 argument"},
      {"state a b", "state takes 1 argument"},
      {"wheel", "wheel takes 1 argument"},
      {"wheel sideways", "wheel takes up or down, not \"sideways\""},
      {"middle 1", "middle takes 2 arguments"},
      {"middle 1 -2", "bad coordinates"},
      {"hold shift", "hold takes ctrl"},
      {"release", "release takes 1 argument"},
      {"pad", "pad takes 1 or 2 arguments (pad BUTTON [down|up])"},
      {"pad z", "unknown pad button"},
      {"pad a sideways", "pad BUTTON takes down or up, not \"sideways\""},
      {"pad a down now", "pad takes 1 or 2 arguments"},
      {"slot save", "slot takes 2 arguments"},
      {"slot keep 1", "slot takes save or load"},
      {"slot load 0", "bad slot"},
      {"slot save 7", "bad slot"},
  };
  for (const Case& c : cases) {
    // The bad line is the fourth: the comment, the empty line and the wait in front of it all
    // count. The snapshot after it would leave a file if the run went on past the error.
    EXPECT_EQ(play(std::string("# a comment\n\nwait 1\n") + c.line + "\nsnapshot never\n"), 2) << c.line;
    EXPECT_NE(error.find("replay:4: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << ": " << error;
  }
  // An overlong word is quoted by its first 40 characters and "...". The whole message is
  // compared, so that none of the remaining 99960 can slip in.
  EXPECT_EQ(play("wait 1\n" + std::string(100000, 'x') + "\n"), 2);
  EXPECT_EQ(error, dir.path() + "/replay:2: unknown command \"" + std::string(40, 'x') + "...\"");
  // Input after the closing command is refused while the replay is being checked. The 768 in front
  // of it isn't carried out either, or the close would have written "sag".
  EXPECT_EQ(play("command 768\nkey space\n"), 2);
  EXPECT_NE(error.find("replay:2: "), std::string::npos) << error;
  EXPECT_FALSE(fileExists("out/never.png"));
  EXPECT_FALSE(fileExists("sag"));  // nothing was started
}

TEST_F(RunnerCommandsTest, ByteOrderMarksAndCarriageReturnsAreNotPartOfTheLines) {
  standardGame("@one.\n@two.\n");
  // A mark left on the first line would make its command unknown, and a carriage return left on
  // the third would make an empty line look like a command. Reaching "two" shows that the key
  // itself was understood.
  ASSERT_EQ(play("\xEF\xBB\xBFkey space\r\n# note\r\n\r\nstate s\r\n"), 0) << error;
  EXPECT_EQ(state("s")["messages"], nlohmann::json::parse(R"(["two"])"));
}

TEST_F(RunnerCommandsTest, AnOutputThatCannotBeWrittenEndsTheRunWithStatusOne) {
  standardGame("@one.\n");
  // A folder of that name makes the write fail whatever the user's rights are, which a read-only
  // file would not do for root.
  std::filesystem::create_directory("out/taken.png");
  EXPECT_EQ(play("wait 1\nsnapshot taken\nstate after\n"), 1);
  EXPECT_NE(error.find("replay:2: cannot write"), std::string::npos) << error;
  EXPECT_FALSE(fileExists("out/after.json"));
  EXPECT_EQ(readFileBytes("sag").size(), 128u);  // the window was still closed
}

// --start-at and --flag: a clean scene, the flags set, the first step from the
// label (named in UTF-8 on the command line, in Shift-JIS in the script); a
// persistent flag set so is kept in "sag" as one the script set would be. An
// unknown label starts nothing and writes nothing.
TEST_F(RunnerCommandsTest, TheGameStartsAtALabelWithTheFlagsGiven) {
  // The whole script is converted, since the label has to be in the script's own encoding.
  // Everything before the label must be passed over: had "#flag 3+1" run, flag 3 would be 6 and
  // the jump to "five" would not be taken.
  standardGame(shiftJis("#back b1.bmp\n#face f1.bmp\n#flag 3+1\n@first.\n#label 終わり\n#flagjamp 3=5,five\n"
                        "@not five.\n#label five\n@five.\n"));
  writeFile("replay", "wait 1\nstate start\n");
  ASSERT_EQ(runProgram("--headless --start-at 終わり --flag 3=5 --flag 130=2 --save-dir saves --replay replay --out out ."),
            0)
      << error;
  const nlohmann::json start = state("start");
  EXPECT_EQ(start["messages"], nlohmann::json::parse(R"(["five"])"));
  EXPECT_EQ(start["flags"][3], 5);
  EXPECT_EQ(start["flags"][130], 2);
  // Empty names show that #back and #face, which stand before the label, did not run.
  EXPECT_EQ(start["name"]["back"], "");
  EXPECT_EQ(start["name"]["face"], "");
  // at() throws on a file that is too short, where [] would read past its end. Byte 2 is flag 130.
  EXPECT_EQ(readFileBytes("saves/sag").at(2), 2);

  // Other save and output folders than in the first run, so that its files can't be mistaken for
  // this one's.
  EXPECT_EQ(runProgram("--headless --start-at nowhere --flag 130=3 --save-dir other --replay replay --out late ."), 2);
  EXPECT_NE(error.find("the script has no label nowhere to start at (--start-at)"), std::string::npos) << error;
  EXPECT_FALSE(fileExists("late/start.json"));
  EXPECT_FALSE(fileExists("other/sag"));
}

// The program itself: its arguments, exit statuses and messages.
TEST_F(RunnerCommandsTest, TheProgramReportsBadArgumentsAndFoldersWithStatusTwo) {
  std::filesystem::create_directory("game");
  std::filesystem::create_directory("empty");
  // A script alone makes a playable folder; no archives are needed as long as it names no picture
  // or sound.
  writeFile("game/text", "@one.\n");
  writeFile("good", "wait 1\nsnapshot s\n");
  writeFile("bad", "wait 1\nsnap s\n");
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"--headless --replay good --out o game", 0, ""},
      {"--headless --replay bad --out o game", 2, "harlo: bad:2: unknown command \"snap\""},
      {"--headless --replay missing --out o game", 2, "harlo: missing: cannot read the replay file"},
      {"--headless --replay good --out o empty", 2, "holds no script"},
      {"--headless --replay good --out o nowhere", 2, "does not exist"},
      {"--headless --out o game", 2, "--headless needs --replay FILE and --out DIR"},
      {"--headless --replay good game other", 2, "more than one game folder"},
      {"--frobnicate", 2, "unknown option --frobnicate"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runProgram(c.arguments), c.status) << c.arguments << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.arguments << ": " << error;
  }
  // Just the first row is meant to run to its end, so both files come from it: the picture from
  // its snapshot, the flags from its close.
  EXPECT_TRUE(fileExists("o/s.png"));
  EXPECT_TRUE(fileExists("game/sag"));
}

// Ended by SIGTERM (a CI job's time limit, kill) in the middle of a long run,
// the program ends as at the replay's end before it exits.
TEST_F(RunnerCommandsTest, ASignalEndsTheRunAsItsEndDoes) {
  standardGame("#midi theme.mid\n#flag 200=5\n@one.\n@two.\n");
  std::string replay = "key s\n";  // read-skip: the runner keeps the seen text
  // Each wait is a day of 86,400,000 ms, some 54 years in all, so the replay is still under way
  // when the signal comes.
  for (int i = 0; i < 20000; ++i) replay += "wait 86400000\n";
  writeFile("replay", replay);
  std::filesystem::create_directory("config");
  // Once the music's scratch file stands, the run is under way; a run that
  // outlives the signal by 20 s is killed.
  const std::string command =
      "XDG_CONFIG_HOME=config exec '" + std::string(HARLO_PROGRAM) +
      "' --headless --replay replay --out out . > /dev/null 2> stderr.txt & run=$!; "
      "for i in $(seq 400); do [ -e temp ] && break; sleep 0.05; done; sleep 0.2; kill -TERM $run; "
      "for i in $(seq 400); do kill -0 $run 2> /dev/null || break; sleep 0.05; done; kill -KILL $run 2> /dev/null; "
      "wait $run";
  // exec makes $run the program's own process, so the signal reaches it directly. Each loop polls
  // 400 times at 0.05 s, 20 s at most, and stops early once its condition is met. The final wait
  // hands the program's status on as the shell's.
  const int status = std::system(command.c_str());
  const Bytes said = readFileBytes("stderr.txt");
  const std::string message(said.begin(), said.end());
  ASSERT_TRUE(WIFEXITED(status));
  // SIGTERM is 15, so 143. A shell reports the same number for a process that the signal simply
  // killed, so the message and the files below are what prove an orderly end; the later SIGKILL
  // would give 137.
  EXPECT_EQ(WEXITSTATUS(status), 128 + 15) << message;
  EXPECT_NE(message.find("ended by SIGTERM"), std::string::npos) << message;
  // The scratch file that showed the run had started must be removed again by the time it ends.
  EXPECT_FALSE(fileExists("temp"));
  const Bytes sag = readFileBytes("sag");
  ASSERT_EQ(sag.size(), 128u);
  // Flag 200 is byte 72 of the block that starts at flag 128.
  EXPECT_EQ(sag[200 - 128], 5);
  // Read-skip was turned on by the replay's first key, and without it no seen text would be
  // written.
  EXPECT_TRUE(fileExists("harlo-seen"));
}

}  // namespace
}  // namespace harlo::test
