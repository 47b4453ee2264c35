/*
 * Checks what script command lines do to the scene state: which slot and name a word writes, how
 * its argument is converted, and whether the step has to stop. The Commands tests mostly open one
 * line as an in-memory script, call runCommand and read the slots back. The Jumps tests start the
 * engine on a script file and let stepScript run it, in plain and complemented form. Where an
 * untouched slot must be told from one that was set, the test first fills it with a value the
 * command would not write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/commands.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"
#include "tests/script/engine_fixture.h"
#include "tests/support/case_names.h"

namespace harlo::test {
namespace {

class Commands : public ::testing::Test {
 protected:
  Commands() { resetSceneState(); }
  ~Commands() override { closeScript(); }
  // Runs one command line (given without its '#') and returns runCommand's result.
  static bool run(const std::string& line) {
    // The second line makes the end position checkable: after the command the reader must stand
    // right behind the newline.
    const std::string script = "#" + line + "\nafter";
    openScriptBytes(reinterpret_cast<const uint8_t*>(script.data()), script.size(), ScriptCoding::plain);
    // runCommand starts at the command word, so the '#' has to be read before it.
    EXPECT_EQ(readScriptByte(), '#');
    const bool result = runCommand();
    EXPECT_EQ(restOfScript(), "after") << "the line is consumed";
    return result;
  }
  static std::string name(int slot) { return slotName(slot); }
};

struct NameCase {
  const char* word;
  int slot;
};

class NameCommands : public Commands, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameCommands, SetTheNameAndMarkItDirty) {
  const NameCase& c = GetParam();
  // The argument keeps its inner and trailing blanks. The false result means that the step may go
  // on.
  EXPECT_FALSE(run(std::string(c.word) + " pic 01 "));
  EXPECT_EQ(name(c.slot), "pic 01 ");
  EXPECT_EQ(getSlot(c.slot), 1);
}

// nameByText names each case by its command word. The parentheses keep the comma between its
// template arguments from splitting the macro's argument.
INSTANTIATE_TEST_SUITE_P(Commands, NameCommands,
                         ::testing::Values(NameCase{"frame", slotFrame}, NameCase{"winkl", slotWinkl},
                                           NameCase{"winkr", slotWinkr}, NameCase{"face", slotFace},
                                           NameCase{"midi", slotMidi}, NameCase{"title", slotTitle},
                                           NameCase{"charl", slotCharl}, NameCase{"charr", slotCharr},
                                           NameCase{"back", slotBack}),
                         (nameByText<NameCase, &NameCase::word>));

TEST_F(Commands, CharactersAlsoNameTheirWinkPicture) {
  run("charl girl");
  EXPECT_EQ(name(slotWinkl), "wgirl");
  EXPECT_EQ(getSlot(slotWinkl), 1);
  const std::string longName(99, 'c');
  run("charr " + longName);
  EXPECT_EQ(name(slotCharr), longName);
  EXPECT_EQ(name(slotWinkr), "w" + longName);  // 100 bytes fit the wink buffer
}

TEST_F(Commands, BackClearsTheCharactersAndAsksForAnUpperFade) {
  run("charl girl");
  // Cleared so that the last check can show that back does not mark the wink again.
  clearSlot(slotWinkl);
  EXPECT_FALSE(run("back room"));
  EXPECT_EQ(name(slotCharl), "clear");
  EXPECT_EQ(name(slotCharr), "clear");
  EXPECT_EQ(getSlot(slotCharr), 1);
  EXPECT_EQ(getSlot(slotFade), 2);
  EXPECT_EQ(name(slotWinkl), "wgirl");  // the wink is left as it was
  EXPECT_EQ(getSlot(slotWinkl), 0);
}

TEST_F(Commands, WaveAndWavelSetTheLoop) {
  // Run first so that wave has a loop mark to clear.
  run("wavel rain");
  EXPECT_EQ(getSlot(slotWavel), 1);
  run("wave bell");
  EXPECT_EQ(name(slotWave), "bell");
  EXPECT_EQ(getSlot(slotWave), 1);
  EXPECT_EQ(getSlot(slotWavel), 0);
}

TEST_F(Commands, FadeAndMaskStopTheStepAndResume) {
  struct Case {
    const char* line;
    int fade;  // slot 8 after, starting from 7
    int mask;  // slot 10 after, starting from 7
  };
  for (const Case& c : {Case{"fade all", 1, 7}, Case{"fade on", 1, 7}, Case{"fade back", 2, 7},
                        Case{"fade", 7, 7}, Case{"fade All", 7, 7}, Case{"mask on", 1, 1},
                        Case{"mask black", 1, 1}, Case{"mask white", 1, 2}, Case{"mask off", 1, 0},
                        Case{"mask grey", 1, 7}}) {
    // Reset for each case, or the resume and face marks left by the one before could satisfy the
    // checks.
    resetSceneState();
    sceneState().slots[slotFade] = 7;
    sceneState().slots[slotMask] = 7;
    // The result is true even for words that are not recognised: "fade All" leaves the fade at 7
    // but still stops the step. A mask line sets the fade to 1 whatever its word, so "mask grey"
    // changes the fade and not the mask.
    EXPECT_TRUE(run(c.line)) << c.line;
    EXPECT_EQ(getSlot(slotFade), c.fade) << c.line;
    EXPECT_EQ(getSlot(slotMask), c.mask) << c.line;
    EXPECT_EQ(getSlot(slotResume), 1) << c.line;
    // The first letter tells the two commands apart: a fade line marks the face dirty, a mask line
    // does not.
    EXPECT_EQ(getSlot(slotFace), c.line[0] == 'f' ? 1 : 0) << c.line;
  }
}

TEST_F(Commands, ModeWordsMatchExactly) {
  struct Case {
    const char* line;
    int slot;
    int value;  // starting from 9
  };
  // "trans on " keeps its trailing blank, so it does not equal "on" and the slot stays at 9.
  for (const Case& c :
       {Case{"trans on", slotTrans, 1}, Case{"trans off", slotTrans, 0}, Case{"trans on ", slotTrans, 9},
        Case{"message on", slotMessage, 1}, Case{"message ON", slotMessage, 9},
        Case{"mixkind off", slotMixkind, 0}, Case{"mixkind alpha", slotMixkind, 1},
        Case{"mixkind line", slotMixkind, 2}, Case{"mixkind block", slotMixkind, 3},
        Case{"mixkind micro", slotMixkind, 4}, Case{"mixkind slant", slotMixkind, 5},
        Case{"mixkind sleet", slotMixkind, 6}, Case{"mixkind fizz", slotMixkind, 9}}) {
    sceneState().slots[c.slot] = 9;
    EXPECT_FALSE(run(c.line)) << c.line;
    EXPECT_EQ(getSlot(c.slot), c.value) << c.line;
  }
}

TEST_F(Commands, AutojampArmsAndOffDisarms) {
  run("autojamp next");
  EXPECT_EQ(getSlot(slotAutojamp), 1);
  EXPECT_STREQ(sceneState().autojampTarget, "next");
  run("autojamp off");
  EXPECT_EQ(getSlot(slotAutojamp), 0);
  EXPECT_STREQ(sceneState().autojampTarget, "next");
  // A missing argument is not "off": it arms the jump with an empty target.
  run("autojamp");
  EXPECT_EQ(getSlot(slotAutojamp), 1);
  EXPECT_STREQ(sceneState().autojampTarget, "");
}

TEST_F(Commands, WaitKeepsTheLowByteOfASaturatedNumber) {
  struct Case {
    const char* argument;
    int slot;
  };
  // The number is first limited to the range of a 32-bit int, then its low byte is read as signed:
  // 200 - 256 = -56, 300 - 256 = 44. The largest int ends in the byte 0xFF, which is -1, and the
  // smallest in 0x00.
  for (const Case& c : {Case{"5", 5}, Case{"5s", 5}, Case{"  +7", 7}, Case{"abc", 0}, Case{"-3", -3},
                        Case{"200", -56}, Case{"300", 44}, Case{"", 0},
                        Case{"99999999999", -1},     // 2147483647: no wait
                        Case{"-99999999999", 0}}) {  // -2147483648
    run(std::string("wait ") + c.argument);
    EXPECT_EQ(getSlot(slotWait), c.slot) << c.argument;
  }
}

TEST_F(Commands, TextBoxNumbersAreKeptWithin0To999) {
  struct Case {
    const char* line;
    TextBoxField field;
    int value;
  };
  using enum TextBoxField;
  // Text without digits counts as 0, and a number too long for an int ends at the nearer limit, 0
  // or 999.
  for (const Case& c : {Case{"textboxx -20", x, 0}, Case{"textboxy 12px", y, 12}, Case{"textboxwidth 1500", width, 999},
                        Case{"textboxheight x", height, 0}, Case{"textboxx 99999999999999999999", x, 999},
                        Case{"textboxy -99999999999999999999", y, 0}}) {
    resetSceneState();
    run(c.line);
    EXPECT_EQ(getTextBox(c.field), c.value) << c.line;
    // Each box command marks these five pictures dirty, even when its argument was unusable, but
    // not the winks.
    for (int slot : {slotFrame, slotBack, slotCharl, slotCharr, slotFace})
      EXPECT_EQ(getSlot(slot), 1) << c.line << " slot " << slot;
    EXPECT_EQ(getSlot(slotWinkl), 0);
    EXPECT_EQ(getSlot(slotWinkr), 0);
  }
}

TEST_F(Commands, FlagChangesAFlag) {
  flagArray().flags[7] = 0;
  run("flag 7+3");
  EXPECT_EQ(flagArray().flags[7], 3);
  run("flag 7=");  // malformed: nothing changes
  EXPECT_EQ(flagArray().flags[7], 3);
}

TEST_F(Commands, UnknownWordsAndLabelLinesDoNothing) {
  // The whole record is compared bytewise, so a stray write to a slot or name that no check lists
  // would show too.
  const SceneState before = sceneState();
  for (const char* line : {"label here", " frame x", "Frame x", "frame\r\r", "nothing at all", ""})
    EXPECT_FALSE(run(line)) << line;
  EXPECT_EQ(std::memcmp(&before, &sceneState(), sizeof before), 0);
}

TEST_F(Commands, ACarriageReturnLeftAtTheEndIsRemoved) {
  run("title abc\r\r");
  EXPECT_EQ(name(slotTitle), "abc");
}

using Jumps = BothForms;

TEST_P(Jumps, JampAndFlagjampGoOnReadingAtTheLabel) {
  // The first flagjamp holds and skips to "yes". There 1=2 fails, and the two jumps to "unknown"
  // find no label, so reading goes on to the jump to "there", past "no".
  start(
      "#flag 1=1\n"
      "#flagjamp 1=1,yes\n"
      "@skipped.\n"
      "#label yes\n"
      "#flagjamp 1=2,no\n"
      "#flagjamp 1=1,unknown\n"
      "#jamp unknown\n"
      "#jamp there\n"
      "#label no\n"
      "@no.\n"
      "#label there\n"
      "@there.\n");
  // Starting has not run the script yet, so the flag can still be cleared; the script's own first
  // line must set it.
  flagArray().flags[1] = 0;
  stepScript();
  EXPECT_EQ(messageRows(), std::vector<std::string>{"there"});
}

TEST_P(Jumps, FlagjampWithoutACommaJumpsToTheEmptyLabel) {
  // Without a comma the whole argument is the condition and the target is empty, which the bare
  // #label line matches.
  start("#flagjamp 2=0\n@not.\n#label\n@empty.\n");
  flagArray().flags[2] = 0;
  stepScript();
  EXPECT_EQ(messageRows(), std::vector<std::string>{"empty"});
}

TEST_F(Commands, FlagjampCutsItsParts) {
  resetSceneState();
  const std::string script = "#label " + std::string(99, 'L') + "\n";
  openScriptBytes(reinterpret_cast<const uint8_t*>(script.data()), script.size(), ScriptCoding::plain);
  flagArray().flags[3] = 0;
  // The 120-letter target is cut to its first 99 letters, which equal the label; uncut, it would
  // match nothing.
  flagJump(("3=0," + std::string(120, 'L')).c_str());
  EXPECT_EQ(scriptPosition(), labelOffset(0));
}

// false runs the plain script and true the complemented one, so label positions must hold in both.
INSTANTIATE_TEST_SUITE_P(BothForms, Jumps, ::testing::Bool(), formName);

}  // namespace
}  // namespace harlo::test
