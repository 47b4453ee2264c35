// The game check over fixture games, each with one fault, checked in this
// process: what is reported, at which line, and nothing else.
#include "check/game_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "tests/check/bitmap_fixtures.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::Bytes;
using test::TempGameDir;

// Builds small games in a temporary folder, calls checkGame() on them in this process and compares
// the report with a table of expected findings. A test writes the archives first, often with
// baselineArchives(), then the script, and then runs the check. findings() drops the notes, and
// expectFindings() compares the rest by position, so the order of a report matters as well as its
// content. Many cases run twice, as a plain "text" and as a complemented "ta", and must give the
// same lines both times. Tests that look at notes, columns or several files read the report's
// diagnostics themselves.
struct Expected {
  int line;
  Severity severity;
  const char* code;
  const char* fragment;  // a part of the message
};

// The bytes of a literal, NULs included.
template <size_t N>
Bytes raw(const char (&text)[N]) {
  // N counts the NUL that ends the literal, hence N - 1. Building from the array's bounds keeps
  // the NULs inside, where a conversion from a C string would stop at the first.
  return Bytes(text, text + N - 1);
}

using test::bmpWith;
using test::put32;
using test::smallBmp;

// What an image program writes by default: a 124-byte information header, the
// pixels at byte 138.
Bytes longHeaderBmp() {
  // Byte 10 holds the offset of the pixels and byte 14 the size of the information header; 138 is
  // the 14 bytes of the file header plus 124.
  Bytes bmp = smallBmp();
  put32(bmp, 10, 138);
  put32(bmp, 14, 124);
  // The short header ends at 14 + 40 = 54. The 84 zeros are the missing 124 - 40 bytes and move
  // the pixels to byte 138, where the changed offset says they are.
  bmp.insert(bmp.begin() + 54, 84, 0);
  return bmp;
}

// Every member the table's scripts name, in good order.
void baselineArchives() {
  // Cases lean on these names: "tower.bmp" is the one stored with an extension, for the case that
  // names it short, and "wmio" is the blink picture that goes with "mio". A member added here also
  // changes the counts of unused members in later tests.
  test::writeTestArchive("ga", {{"frame", smallBmp()}, {"sky", smallBmp()}, {"mio", smallBmp()},
                                {"wmio", smallBmp()}, {"tower.bmp", smallBmp()}});
  test::writeTestArchive("fa", {{"smile", smallBmp()}});
  test::writeTestArchive("wa", {{"ding", test::tinyWave()}, {"theme", test::tinyMidi()}});
}

// The errors and warnings of a check; notes are what a fault-free part of a
// fixture leaves (members its script does not name) and are looked at apart.
std::vector<Diagnostic> findings(const CheckReport& report) {
  // The order of the report is kept, since expectFindings() compares by position.
  std::vector<Diagnostic> out;
  for (const Diagnostic& d : report.diagnostics)
    if (d.severity != Severity::note) out.push_back(d);
  return out;
}

// Used as the failure message, so that a wrong count shows which findings came instead.
std::string describe(const std::vector<Diagnostic>& list) {
  std::string text;
  for (const Diagnostic& d : list) text += d.file + ":" + std::to_string(d.line) + ": " + d.code + ": " + d.message + "\n";
  return text;
}

// The file is the same for all expected findings; a test with findings in several files compares
// them itself.
void expectFindings(const CheckReport& report, const std::vector<Expected>& expected, const std::string& file,
                    const std::string& label) {
  const std::vector<Diagnostic> found = findings(report);
  // The ASSERT keeps found[i] in range below. It leaves only this helper, so a caller's loop goes
  // on with its next case.
  ASSERT_EQ(found.size(), expected.size()) << label << "\n" << describe(found);
  for (size_t i = 0; i < expected.size(); ++i) {
    const Diagnostic& d = found[i];
    EXPECT_EQ(d.file, file) << label;
    EXPECT_EQ(d.line, expected[i].line) << label << "\n" << describe(found);
    EXPECT_EQ(d.severity, expected[i].severity) << label << "\n" << describe(found);
    EXPECT_EQ(d.code, expected[i].code) << label << "\n" << describe(found);
    // Only a part of the message is looked for, so wording outside the fragment can change without
    // touching the tables.
    EXPECT_NE(d.message.find(expected[i].fragment), std::string::npos) << label << "\n" << describe(found);
  }
}

// Both ends are included: lines("r", 1, 3, "") gives "r1\nr2\nr3\n".
std::string lines(const std::string& prefix, int from, int to, const std::string& suffix) {
  std::string text;
  for (int i = from; i <= to; ++i) text += prefix + std::to_string(i) + suffix + "\n";
  return text;
}

struct ScriptCase {
  const char* what;
  std::string script;
  // Left empty for a script that must give no error and no warning.
  std::vector<Expected> expected;
};

constexpr Severity E = Severity::error;
constexpr Severity W = Severity::warning;

std::vector<ScriptCase> scriptCases() {
  // A row holds 38 bytes, so this fills one exactly and whatever follows it is what the message
  // quotes. With 37 bytes before it, a double-byte character would end at byte 39 and moves on
  // whole.
  const std::string row38(38, 'a');
  return {
      {"unknown word", "#bak sky\n", {{1, E, "unknown-command", "did you mean #back?"}}},
      {"word in capitals", "\n#Back sky\n", {{2, E, "unknown-command", "did you mean #back?"}}},
      {"no word", "# a note\n", {{1, E, "unknown-command", "no command word"}}},
      {"wait without number", "#wait soon\n", {{1, E, "bad-argument", "#wait needs a number"}}},
      {"wait past a byte", "#wait 200\n", {{1, E, "bad-argument", "200 reads as -56"}}},
      {"text box without number", "#textboxx left\n", {{1, E, "bad-argument", "#textboxx needs a number"}}},
      {"flag without operator", "#flag 5\n", {{1, E, "bad-argument", "no operator"}}},
      {"flag tested, not changed", "#flag 5<3\n", {{1, E, "bad-argument", "< and > test a flag"}}},
      {"flag set past 127", "#flag 5=200\n", {{1, E, "bad-argument", "leaves the flag as it was"}}},
      {"flag 256", "#flag 256+1\n", {{1, E, "bad-argument", "there is no flag 256"}}},
      {"flagjamp without comma", "#flagjamp 1=1\n", {{1, E, "bad-argument", "has no comma"}}},
      {"flagjamp changing", "#label a\n#flagjamp 1+1,a\n", {{2, E, "bad-argument", "never holds"}}},
      {"on with a blank", "#trans on \n", {{1, E, "bad-argument", "it ends with a blank"}}},
      {"unknown mixkind", "#mixkind fade\n", {{1, E, "bad-argument", "takes off, alpha, line"}}},
      {"unknown mask", "#mask grey\n", {{1, E, "bad-argument", "#mask takes on, black, white or off"}}},
      {"no picture name", "#back\n", {{1, E, "bad-argument", "needs the name of a picture"}}},
      {"jump to a typo", "#label start\n#jamp strat\n", {{2, E, "no-such-label", "did you mean \"start\"?"}}},
      {"jump with a blank", "#label a\n#jamp a \n", {{2, E, "no-such-label", "it ends with a blank"}}},
      {"autojamp nowhere", "#autojamp nowhere\n", {{1, E, "no-such-label", "the decision key does nothing"}}},
      {"flagjamp nowhere", "#flag 1+1\n#flagjamp 1=0,nowhere\n", {{2, E, "no-such-label", "#flagjamp names"}}},
      {"choice nowhere", "#label a\n!\nyes,a\nno,nowhere\n!\n", {{4, E, "no-such-label", "the choice's target"}}},
      {"choice condition", "#label a\n!\nyes(1+1),a\n!\n", {{3, E, "bad-argument", "never offered"}}},
      {"picture missing", "#back skyy\n", {{1, E, "missing-member", "did you mean \"sky\"?"}}},
      {"picture named short", "#back tower\n", {{1, E, "missing-member", "must name a member in full"}}},
      {"blink picture missing", "#winkl wsky\n", {{1, E, "missing-member", "picture \"wsky\" (#winkl)"}}},
      {"face missing", "#face grin\n", {{1, E, "missing-member", "face \"grin\" (#face) is not in fa"}}},
      {"wave missing", "#wavel dong\n", {{1, E, "missing-member", "did you mean \"ding\"?"}}},
      {"music missing", "#midi them\n", {{1, E, "missing-member", "MIDI piece \"them\" (#midi)"}}},
      {"the language's own words", "#face none\n#wave stop\n#midi stop\n#back clear\n#back black\n#charr clear\n"
                                   "#charl sky\n#fade\n#mask\n",
       {}},
      {"message not closed", "@one\ntwo\n", {{1, E, "open-block", "no '.'"}}},
      {"choices not closed", "#label a\n!\nyes,a\n", {{2, E, "open-block", "no closing '!'"}}},
      {"closing line with blanks", "#label a\n!\nyes,a\n  !\n",
       {{2, E, "open-block", "no closing '!'"}, {4, W, "no-target", "must be the first byte"}}},
      {"choice without target", "#label a\n!\nyes,a\nno\n!\n", {{4, W, "no-target", "no ',' and label"}}},
      {"long row", "@" + row38 + "TAIL\n.\n", {{1, W, "long-row", "\"TAIL\" goes on the next row"}}},
      {"long row keeps a character whole", "@\n" + std::string(37, 'a') + test::shiftJis("あ") + "b\n.\n",
       {{2, W, "long-row", "\"あb\" goes on"}}},
      {"long choice", "#label a\n!\n" + std::string(39, 'x') + "CUT,a\n!\n",
       {{3, W, "long-choice", "drops \"CUT\""}}},
      // Only 7 rows fit below the box's default top, so these also reach out of the picture.
      // Each overflow is told at its row: the default box holds 6 rows, and 7
      // fit below its top in the picture.
      {"31 rows", "@" + lines("r", 1, 31, "") + ".\n",
       {{7, W, "text-box-overflow", "row 7 of this message lies below the text box, which is 132 pixels high and "
                                    "holds 6 rows"},
        {8, W, "text-box-outside", "row 8 of this message"},
        {31, W, "too-many-rows", "at most 30 rows"}}},
      {"31 choices", "#label a\n!\n" + lines("c", 1, 31, ",a") + "!\n",
       {{9, W, "text-box-overflow", "row 7 of this choice block lies below"},
        {10, W, "text-box-outside", "row 8 of this choice block"},
        {33, W, "too-many-choices", "at most 30"}}},
      {"7 rows in a 6-row box, the first row long", "@\n" + row38 + "TAIL\nb\nc\nd\ne\nf\n.\n",
       {{2, W, "long-row", "\"TAIL\" goes on"}, {7, W, "text-box-overflow", "row 7 of this message"}}},
      {"rows in a taller box", "#textboxheight 154\n@" + lines("r", 1, 7, "") + ".\n", {}},
      {"a box too narrow", "#textboxwidth 200\n@short\n" + std::string(19, 'w') + "\n.\n",
       {{3, W, "text-box-overflow", "row 2 of this message is 209 pixels wide (11 a byte), and the text box 200"}}},
      {"a choice wider than the box", "#label a\n#textboxwidth 50\n!\nlonger,a\n!\n",
       {{4, W, "text-box-overflow", "row 1 of this choice block is 66 pixels wide"}}},
      {"label twice", "#label a\n#jamp a\n#label a\n", {{3, E, "duplicate-label", "the first one, on line 1"}}},
      {"box below the picture", "#textboxy 470\n@row one\n.\n", {{2, W, "text-box-outside", "bottom edge"}}},
      {"box past the right edge", "#textboxx 600\n@0123456789\n.\n", {{2, W, "text-box-outside", "right edge"}}},
      {"no label", "#jamp\n#flag 1+1\n#flagjamp 1=1,\n#autojamp\n",
       {{1, E, "bad-argument", "#jamp needs the name of a label: without one it never jumps"},
        {3, E, "bad-argument", "#flagjamp needs the name of a label"},
        {4, E, "bad-argument", "#autojamp needs the name of a label: without one it arms a jump to nowhere"}}},
      {"numbers with more after them", "#textboxx 10 20\n#wait 5s\n#textboxy 3 \n",
       {{1, E, "extra-argument", "the player reads 10 and ignores \"20\""},
        {2, W, "number-junk", "#wait reads \"5s\" as 5 and ignores \"s\""}}},
      {"an empty choice block", "@hello.\n!\n!\n", {{2, W, "empty-choice", "offers no choice"}}},
      {"choices none of which has a target", "!\nyes\n!\n",
       {{1, W, "empty-choice", "offers no choice"}, {2, W, "no-target", "no ',' and label"}}},
      {"a flag tested and never changed", "#label a\n#flagjamp 7=1,a\n!\nyes(7=0),a\n!\n#flag 8=1\n#flagjamp 8=1,a\n",
       {{2, W, "flag-never-set", "flag 7 is tested here and in 1 more place, and no #flag in the script changes it"}}},
      {"bytes that are no Shift-JIS", "@ok\n\x80x\n.\n", {{2, E, "not-shift-jis", "byte 1 of this line (0x80"}}},
  };
}

// The check of the baseline archives and a script as "text" with LF line
// ends, or as "ta" with CR LF.
CheckReport checkBothForms(std::string script, bool complemented) {
  // Files go into the current folder, so the caller must have its TempGameDir in place first.
  baselineArchives();
  // The search goes on at + 2, past the inserted CR and the LF it pushed along: an LF found at 5
  // moves to 6, and the next search starts at 7. Starting at 6 would find the same LF again
  // without end.
  if (complemented)
    for (size_t at = script.find('\n'); at != std::string::npos; at = script.find('\n', at + 2)) script.insert(at, "\r");
  test::writeScript(script, complemented);
  return checkGame("");
}

// Plain or complemented, with LF or CR LF line ends: the same finding at the
// same line of the plain script.
TEST(GameCheck, EachFaultIsReportedAtItsLine) {
  for (const ScriptCase& c : scriptCases()) {
    for (const bool complemented : {false, true}) {
      // Made anew for each form, so that no script or archive of one round is still there in the
      // next.
      TempGameDir dir;
      const CheckReport report = checkBothForms(c.script, complemented);
      // One set of expected lines serves both forms: neither the complementing nor the added CR
      // may shift a line number.
      expectFindings(report, c.expected, complemented ? "ta" : "text",
                     std::string(c.what) + (complemented ? " (ta, CR LF)" : " (text)"));
    }
  }
}

// Where a finding stands within its line, in characters: after double-byte
// characters, on a line that does not begin with its '#', in "ta" with CR LF.
TEST(GameCheck, FindingsNameTheirColumn) {
  const std::string kana = test::shiftJis("あいうえおかきくけこ");  // 20 bytes
  const struct {
    std::string script;
    const char* code;
    int line;
    // Counted from 1 in characters, not bytes. In "  #wait  soon" nine characters come before the
    // argument, so it stands at 10. In the long row, '@' and two kana take columns 1 to 3, the 34
    // x that still fit take 4 to 37, and the first one cut is at 38.
    int column;
  } cases[] = {
      {"#bak sky\n", "unknown-command", 1, 2},
      {"@a.\n  #wait  soon\n", "bad-argument", 2, 10},
      {"#label  top\n", "unused-label", 1, 9},
      {"@" + test::shiftJis("あい") + std::string(36, 'x') + "\n.\n", "long-row", 1, 38},
      // 100 pixels hold 9 bytes: the fifth character, which would be cut in two, is the first cut.
      {"#textboxwidth 100\n@" + kana + "\n.\n", "text-box-overflow", 2, 6},
      {"#label a\n!\n" + test::shiftJis("はい") + "(1+1),a\n!\n", "bad-argument", 3, 4},
      {"#label a\n#flagjamp 3=1,b\n", "no-such-label", 2, 15},
  };
  for (const auto& c : cases) {
    for (const bool complemented : {false, true}) {
      TempGameDir dir;
      const CheckReport report = checkBothForms(c.script, complemented);
      // Takes the first finding of the code and ignores others. The whole report is searched, not
      // findings(), because unused-label is a note.
      const auto found = std::find_if(report.diagnostics.begin(), report.diagnostics.end(),
                                      [&](const Diagnostic& d) { return d.code == c.code; });
      // Checked before the iterator is used; a failure here ends the whole test, not just this
      // case.
      ASSERT_NE(found, report.diagnostics.end()) << c.script;
      EXPECT_EQ(found->line, c.line) << c.script;
      EXPECT_EQ(found->column, c.column) << c.script << (complemented ? " (ta)" : "");
    }
  }
}

// A picture larger than the layer that shows it is cut; each layer it is
// named for is told once.
TEST(GameCheck, PicturesLargerThanTheirLayer) {
  const struct {
    const char* script;
    const char* archive;
    // A picture of exactly the layer's size is accepted: 320 x 300 passes as a character, and 321
    // x 300 does not. The 640 x 480 picture is in order as a frame and too tall as a background,
    // and its second #back adds no second finding.
    int width, height;
    std::vector<Expected> expected;
  } cases[] = {
      {"#back pic\n", "ga", 800, 600, {{1, W, "picture-size", "is 800 x 600, larger than a background (640 x 300)"}}},
      {"#face pic\n", "fa", 200, 200, {{1, W, "picture-size", "larger than a face's cell (130 x 150)"}}},
      {"#charr pic\n", "ga", 321, 300, {{1, W, "picture-size", "larger than a character's half"}}},
      {"#frame pic\n#back pic\n#back pic\n", "ga", 640, 480, {{2, W, "picture-size", "640 x 480, larger"}}},
      {"#frame pic\n#back pic\n#charl pic\n", "ga", 320, 300, {}},
  };
  for (const auto& c : cases) {
    TempGameDir dir;
    // Just the archive that the case's command reads is written.
    test::writeTestArchive(c.archive, {{"pic", test::makeBmp(c.width, c.height, test::Rgb{1, 2, 3})}});
    test::writeScript(c.script);
    expectFindings(checkGame(""), c.expected, "text", c.script);
  }
}

TEST(GameCheck, MembersThePlayerCannotShowOrPlay) {
  const Bytes bmp = smallBmp();
  // The MIDI file that once froze the player: the check must say why without
  // handing it to the synthesizer.
  Bytes hanging = raw("MThd\0\0\0\x06\0\0\0\x01\0\x01MT'k\0\0\0\x08\0");
  // The MThd chunk is 4 + 4 + 6 = 14 bytes long, so the chunk after it starts at byte 14, the
  // place the expected message names.
  hanging.insert(hanging.end(), 121, 0xFF);
  hanging.insert(hanging.end(), {0x90, 0x3C, 0x64, 0x01, 0xFF, 0x2F, 0x00});
  // Bytes 18 and 22 hold the width and the height. The file keeps its few pixels while the header
  // claims 900 million, so the check has to judge the size from the header.
  Bytes bomb = bmpWith(18, 30000);
  put32(bomb, 22, 30000);
  Bytes damaged = gzipCompress(Bytes(5000, 7));
  // The cut takes away the end of the gzip member, with the checksum and length that close it, but
  // leaves its beginning. It must be told as damaged, not as something that is no gzip member.
  damaged.resize(damaged.size() / 2);
  const struct {
    const char* script;
    const char* archive;
    Bytes member;
    // False for the two cases about the packing itself: writeTestArchive() would compress their
    // bytes into a sound member and hide the fault.
    bool packed;  // gzip-compressed, as harlo-archive packs it
    const char* fragment;
  } cases[] = {
      {"#back pic", "ga", test::toBytes("\x89PNG\r\n\x1a\n...."), true, "is a PNG file"},
      {"#back pic", "ga", test::toBytes("\xFF\xD8\xFF\xE0...."), true, "is a JPEG file"},
      {"#back pic", "ga", test::toBytes("PK not a picture"), true, "not a BMP file"},
      {"#back pic", "ga", longHeaderBmp(), true, "124-byte information header with its pixels at byte 138"},
      {"#back pic", "ga", bmpWith(28, 8), true, "a BMP of 8 bits per pixel"},
      {"#back pic", "ga", bmpWith(30, 1), true, "compressed BMP"},
      {"#back pic", "ga", bmpWith(22, static_cast<uint32_t>(-2)), true, "top-down"},
      {"#back pic", "ga", Bytes(bmp.begin(), bmp.end() - 10), true, "cut short"},
      {"#back pic", "ga", Bytes(bmp.begin(), bmp.begin() + 30), true, "shorter than the 54 header bytes"},
      {"#face pic", "fa", longHeaderBmp(), true, "comes out shifted"},
      {"#charl c\n", "ga", longHeaderBmp(), true, "picture \"wc\" in ga"},
      {"#wave pic", "wa", raw("RIFF\x04\0\0\0WAVEjunkjunk"), true, "does not play"},
      {"#wave pic", "wa", raw("OggS\0\x02............"), true, "not a RIFF WAVE file"},
      {"#midi pic", "wa", raw("MThd\0\0\0\x06\0\0\0\x01\0\x60"), true, "MIDI check"},
      {"#midi pic", "wa", hanging, true, "a chunk other than a track among the tracks, at byte 14"},
      {"#back pic", "ga", bomb, true, "claims 30000 x 30000 pixels, more than the player draws"},
      {"#back pic", "ga", bmp, false, "not a gzip member"},
      {"#back pic", "ga", damaged, false, "is damaged"},
  };
  for (const auto& c : cases) {
    TempGameDir dir;
    // The #charl case puts its faulty picture in as "wc", the blink picture that goes with "c".
    std::vector<ArchiveMember> members = {{std::string(c.script).find("charl") != std::string::npos ? "wc" : "pic",
                                           c.member}};
    // A good "c" is added, so that the blink picture is the only thing wrong in that game.
    if (std::string(c.script).find("charl") != std::string::npos) members.push_back({"c", bmp});
    if (c.packed) {
      test::writeTestArchive(c.archive, members);
    } else {
      // tarImage() stores the bytes as they are given.
      test::writeFile(c.archive, tarImage(members));
    }
    test::writeScript(c.script + std::string("\n"));
    // Exactly one finding is allowed, and it stands at the command that names the member, not at
    // the archive.
    expectFindings(checkGame(""), {{1, E, "bad-member", c.fragment}}, "text", c.script);
  }
}

// Every command, used as the player takes it, gives no error and no warning; the
// notes name what nothing uses.
TEST(GameCheck, ACleanGameHasOnlyNotes) {
  TempGameDir dir;
  baselineArchives();
  test::writeScript(
      "; every command once\n"
      "#label top\n#title demo\n#frame frame\n#back sky\n#charl mio\n#charr mio\n#winkl wmio\n#winkr wmio\n"
      "#face smile\n#wave ding\n#wavel ding\n#midi theme\n#mixkind slant\n#trans on\n#message off\n"
      "#textboxx 20\n#textboxy 30\n#textboxwidth 600\n#textboxheight 400\n#flag 3+1\n#flag 200=1\n"
      "#wait 5\n#autojamp top\n#autojamp off\n#flagjamp 3>0,top\n#fade all\n#mask white\n"
      "@" + test::shiftJis("おはよう") + "\n.\n"
      "!\n" + test::shiftJis("行く") + "(3=1),top\n" + test::shiftJis("帰る") + ",unused\n!\n"
      "#label unused\n#label spare\n#jamp top\n");
  // The name given here stands before the file names in the report, as in "game/text".
  const CheckReport report = checkGame("game");
  EXPECT_TRUE(findings(report).empty()) << describe(findings(report));
  std::vector<std::string> notes;
  // A note about an archive member has no line, so its number is left out.
  for (const Diagnostic& d : report.diagnostics)
    notes.push_back(d.file + (d.line > 0 ? ":" + std::to_string(d.line) : "") + ": " + d.code);
  // The one unused member is "tower.bmp"; the script names the other seven.
  EXPECT_EQ(notes, (std::vector<std::string>{"game/text:36: unused-label", "game/ga: unused-member"}));
}

TEST(GameCheck, AScriptSavedAsUtf8SaysHowToConvertIt) {
  for (const bool complemented : {false, true}) {
    TempGameDir dir;
    baselineArchives();
    // The literal is written without shiftJis(), so the file holds UTF-8 bytes.
    test::writeScript("; 日本語\n@こんにちは.\n", complemented);
    expectFindings(checkGame(""),
                   {{1, E, "utf8-script",
                     complemented ? "harlo-script decode ta plain.txt && iconv -f UTF-8 -t CP932"
                                  : "iconv -f UTF-8 -t CP932 text > text.sjis && mv text.sjis text"}},
                   complemented ? "ta" : "text", complemented ? "ta" : "text");
  }
}

TEST(GameCheck, APlainScriptSavedAsTaIsNamedAlone) {
  TempGameDir dir;
  baselineArchives();
  // Written without complement(), which is what makes this "ta" a plain one.
  test::writeFile("ta", "#back sky\n@hello.\n");
  expectFindings(checkGame(""), {{0, E, "plain-ta", "harlo-script encode text ta"}}, "ta", "plain ta");
}

TEST(GameCheck, AStaleTaIsNamedWithTheFileThatIsNewer) {
  TempGameDir dir;
  baselineArchives();
  test::writeFile("ta", test::complement(test::toBytes("@one.\n")));
  test::writeFile("text", "@one.\n@two.\n");
  // The files are written moments apart, so their times might not differ enough; setting "ta" an
  // hour back makes "text" the newer one for certain.
  std::filesystem::last_write_time("ta", std::filesystem::last_write_time("text") - std::chrono::hours(1));
  expectFindings(checkGame(""), {{2, W, "stale-ta", "text is newer. After editing text, run: harlo-script encode"}},
                 "ta", "stale ta");
}

// A script of many bad lines gives a report of bounded size, still counting all.
TEST(GameCheck, FindingsOfOneKindAreKeptUpToAHundred) {
  TempGameDir dir;
  baselineArchives();
  // Gives "#bak1" to "#bak150", one unknown command on each of 150 lines.
  test::writeScript(lines("#bak", 1, 150, ""));
  const CheckReport report = checkGame("");
  // The count covers the 50 findings that are not kept.
  EXPECT_EQ(countDiagnostics(report, Severity::error), 150);
  // That is 109: the hundred kept, a note for each of the 5 + 1 + 2 baseline members, and the
  // closing note about the rest.
  ASSERT_EQ(report.diagnostics.size(), 100u + 8 + 1);  // and the notes of the eight members unused
  EXPECT_EQ(report.diagnostics[99].line, 100);
  EXPECT_EQ(report.diagnostics.back().message, "50 more findings like the 100 of unknown-command above are not shown");
  // The nine notes are the eight unused members and the note that 50 findings are not shown.
  EXPECT_NE(diagnosticsText(report).find(": 150 errors, 0 warnings, 9 notes\n"), std::string::npos);
}

TEST(GameCheck, ArchivesUnderAnotherName) {
  TempGameDir dir;
  test::writeTestArchive("ga.tar", {{"sky", smallBmp()}});
  // "FA" and "fa" are two files only where the file system tells upper from lower case; elsewhere
  // the second write would replace the first.
  test::writeTestArchive("FA", {{"smile", smallBmp()}});
  test::writeTestArchive("fa", {{"smile", smallBmp()}});
  test::writeFile("wa.tar.gz", "");
  // The script plays no sound, so the absence of "wa" itself gives no finding, only the file with
  // the similar name.
  test::writeScript("#back sky\n#face smile\n");
  const std::vector<Diagnostic> found = findings(checkGame(""));
  // The missing archive comes first, at the command that needs it, and then the misnamed files,
  // with "FA" before the names in small letters. The face adds nothing, since "fa" is there and
  // holds it.
  ASSERT_EQ(found.size(), 4u) << describe(found);
  EXPECT_EQ(found[0].code, "missing-archive");
  EXPECT_EQ(found[0].line, 1);
  EXPECT_NE(found[0].message.find("no archive ga"), std::string::npos);
  EXPECT_EQ(found[1].file, "FA");
  EXPECT_NE(found[1].message.find("the player reads fa, and this file is never read"), std::string::npos);
  EXPECT_EQ(found[2].file, "ga.tar");
  EXPECT_NE(found[2].message.find("rename it (mv ga.tar ga)"), std::string::npos);
  EXPECT_EQ(found[3].file, "wa.tar.gz");
  EXPECT_NE(found[3].message.find("a compressed tar file is not an archive the player reads"), std::string::npos);
}

// An archive that stands there but cannot be opened is told with the reason,
// not as missing.
TEST(GameCheck, AnArchiveThatCannotBeOpenedSaysWhy) {
  TempGameDir dir;
  // A folder has the right name but cannot be read as an archive, which tells "cannot be opened"
  // apart from "not there".
  std::filesystem::create_directory("ga");
  test::writeScript("#back sky\n");
  const std::vector<Diagnostic> found = findings(checkGame(""));
  // One finding only: the picture "sky" is not reported as missing on top of the archive.
  ASSERT_EQ(found.size(), 1u) << describe(found);
  EXPECT_EQ(found[0].code, "missing-archive");
  EXPECT_NE(found[0].message.find("the player cannot open the archive ga (it is a folder): it shows or plays none"),
            std::string::npos)
      << found[0].message;
}

}  // namespace
}  // namespace harlo
