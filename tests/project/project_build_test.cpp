#include "project/project_build.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "archive/member_bytes.h"
#include "archive/member_stream.h"
#include "check/line_map.h"
#include "gfx/bitmap_header.h"
#include "tests/project/picture_files.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::readFileBytes;
using test::writeFile;

// The script of the fixture project: a byte-order mark and CR LF, as editors
// on other systems save.
const std::string script = "\xEF\xBB\xBF#back sky\r\n#face hero\r\n#wave bell\r\n@\r\nこんにちは\r\n.\r\n";

// A w x h PNG in one opaque grey.
Bytes greyPng(int w, int h, uint8_t grey) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h) * 4, grey);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return test::pngOf(w, h, rgba);
}

// A small project in proj/: two pictures, a face and a sound.
void writeProject() {
  fs::create_directories("proj/pictures");
  fs::create_directories("proj/faces");
  fs::create_directories("proj/sounds");
  writeFile("proj/script.txt", script);
  writeFile("proj/pictures/sky.png", greyPng(4, 3, 200));
  writeFile("proj/pictures/空.bmp", test::makeBmp(2, 2, {1, 2, 3}));
  writeFile("proj/faces/hero.jpg", test::jpegOf(8, 8, 10, 200, 10));
  writeFile("proj/sounds/bell.wav", test::tinyWave());
  writeFile("proj/pictures/.hidden.png", "not a source");
  writeFile("proj/pictures/sky.png~", "an editor's backup");
}

// The archive's members: names and inflated bytes, in order.
std::vector<std::pair<std::string, Bytes>> members(const std::string& archive) {
  std::vector<std::pair<std::string, Bytes>> out;
  MemberStream* stream = openStream(archive.c_str());
  if (!stream) return out;
  for (int i = 0; i < memberCount(stream); ++i) {
    std::vector<uint8_t> bytes;
    uint64_t count = 0;
    if (readMemberBytes(stream, i, size_t{1} << 26, &bytes, count) == MemberRead::whole)
      out.push_back({memberName(stream->archive, i), bytes});
  }
  closeStream(stream);
  return out;
}

// A time stamp that differs from the last, whatever the file system's resolution.
void touchLater(const std::string& path) {
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
}

TEST(ProjectBuildTest, MakesTheGameAndThenOnlyWhatChanged) {
  test::TempGameDir dir;
  writeProject();
  const BuildResult first = buildProject({.project = "proj"});
  ASSERT_TRUE(first.built) << (first.problems.empty() ? "" : diagnosticText(first.problems[0], DiagnosticForm::source));
  EXPECT_TRUE(first.problems.empty());
  EXPECT_EQ(first.membersMade, 4);
  EXPECT_EQ(first.game, fs::absolute("proj/game").string());

  // The script, complemented, in Shift-JIS, the mark gone and the lines kept.
  const Bytes ta = readFileBytes("proj/game/ta");
  EXPECT_EQ(test::complement(ta), test::toBytes(test::shiftJis(script.substr(3))));
  LineMap map;
  const Bytes mapBytes = readFileBytes("proj/game/harlo-source.json");
  // The check's own reader takes it for this script of six lines.
  EXPECT_EQ(readLineMap(std::string(mapBytes.begin(), mapBytes.end()), "ta", 6, map), "");
  EXPECT_EQ(map.source, "../script.txt");
  EXPECT_EQ(map.lines, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

  // Members named without extensions, in Shift-JIS, in name order; pictures
  // in the form the player shows.
  const auto pictures = members("proj/game/ga");
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].first, "sky");
  EXPECT_EQ(pictures[1].first, test::shiftJis("空"));
  for (const auto& [name, bytes] : pictures) EXPECT_EQ(bitmapProblem(bytes.data(), bytes.size()), BitmapProblem::none);
  EXPECT_EQ(members("proj/game/fa")[0].first, "hero");
  EXPECT_EQ(members("proj/game/wa")[0].second, test::tinyWave());

  // Nothing changed: nothing is written.
  const BuildResult again = buildProject({.project = "proj"});
  ASSERT_TRUE(again.built);
  EXPECT_EQ(again.membersMade, 0);
  EXPECT_FALSE(again.scriptWritten);
  EXPECT_EQ(again.archiveWritten, (std::array<bool, 3>{false, false, false}));

  // One picture changed: only it is made, only ga is written.
  writeFile("proj/pictures/sky.png", greyPng(4, 3, 90));
  touchLater("proj/pictures/sky.png");
  const BuildResult changed = buildProject({.project = "proj"});
  ASSERT_TRUE(changed.built);
  EXPECT_EQ(changed.membersMade, 1);
  EXPECT_EQ(changed.membersKept, 3);
  EXPECT_EQ(changed.archiveWritten, (std::array<bool, 3>{true, false, false}));
  EXPECT_FALSE(changed.scriptWritten);
  EXPECT_EQ(members("proj/game/ga")[0].second[54], 90);

  // The same sources make the same bytes, however they were built: a fresh
  // build of the changed project, from files with other time stamps, equals
  // the one made piece by piece.
  for (const char* file : {"proj/pictures/空.bmp", "proj/faces/hero.jpg", "proj/script.txt"}) touchLater(file);
  const BuildResult fresh = buildProject({.project = "proj", .output = "elsewhere", .jobs = 1});
  ASSERT_TRUE(fresh.built);
  EXPECT_EQ(fresh.membersMade, 4);
  for (const char* file : {"ta", "ga", "fa", "wa"})
    EXPECT_EQ(readFileBytes("elsewhere/" + std::string(file)), readFileBytes("proj/game/" + std::string(file))) << file;

  // A source removed goes from its archive.
  fs::remove("proj/pictures/sky.png");
  const BuildResult removed = buildProject({.project = "proj"});
  ASSERT_TRUE(removed.built);
  EXPECT_EQ(members("proj/game/ga").size(), 1u);
}

TEST(ProjectBuildTest, AnArchiveOrRecordChangedBehindItsBackIsMadeAgain) {
  test::TempGameDir dir;
  writeProject();
  ASSERT_TRUE(buildProject({.project = "proj"}).built);
  const Bytes ga = readFileBytes("proj/game/ga");
  writeFile("proj/game/ga", Bytes(ga.begin(), ga.begin() + 700));
  const BuildResult afterArchive = buildProject({.project = "proj"});
  ASSERT_TRUE(afterArchive.built);
  EXPECT_TRUE(afterArchive.archiveWritten[0]);
  EXPECT_EQ(readFileBytes("proj/game/ga"), ga);

  writeFile("proj/game/.harlo-make.json", "{\"version\":1,\"settings\":7,\"archives\":[1]}");
  const BuildResult afterRecord = buildProject({.project = "proj"});
  ASSERT_TRUE(afterRecord.built);
  EXPECT_EQ(afterRecord.membersMade, 4);
  EXPECT_EQ(readFileBytes("proj/game/ga"), ga);
}

TEST(ProjectBuildTest, AnyErrorWritesNothingAndSaysWhere) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* file;
    int32_t line, column;
    const char* code;
    std::string sourceText;  // the line shown with the finding
  };
  const Case cases[] = {
      {"a character Shift-JIS lacks", [] { writeFile("proj/script.txt", "@\r\nはい😀\r\n.\r\n"); }, "script.txt", 2, 3,
       "unencodable-character", "はい😀"},
      {"a picture that is none", [] { writeFile("proj/pictures/bad.png", "\x89PNG\r\n\x1a\n cut"); },
       "pictures/bad.png", 0, 0, "unconvertible-source", ""},
      {"two files of one member",
       [] {
         writeFile("proj/pictures/sky.bmp", test::makeBmp(1, 1, {0, 0, 0}));
       },
       "pictures/sky.png", 0, 0, "duplicate-member", ""},
      {"a name Shift-JIS lacks", [] { writeFile("proj/sounds/😀.wav", test::tinyWave()); }, "sounds/😀.wav", 0, 0,
       "unencodable-name", ""},
      {"a settings typo", [] { writeFile("proj/harlo-project.toml", "name = \"x\"\nscrpt = \"text\"\n"); },
       "harlo-project.toml", 2, 1, "project-file", "scrpt = \"text\""},
      {"no script", [] { fs::remove("proj/script.txt"); }, "script.txt", 0, 0, "no-script", ""},
  };
  for (const Case& c : cases) {
    test::TempGameDir dir;
    writeProject();
    ASSERT_TRUE(buildProject({.project = "proj"}).built);
    const Bytes ga = readFileBytes("proj/game/ga"), ta = readFileBytes("proj/game/ta");
    c.spoil();
    const BuildResult result = buildProject({.project = "proj"});
    EXPECT_FALSE(result.built) << c.name;
    ASSERT_FALSE(result.problems.empty()) << c.name;
    const Diagnostic& p = result.problems.front();
    EXPECT_EQ(p.file, c.file) << c.name;
    EXPECT_EQ(p.line, c.line) << c.name;
    EXPECT_EQ(p.column, c.column) << c.name;
    EXPECT_EQ(p.code, c.code) << c.name;
    EXPECT_EQ(p.severity, Severity::error) << c.name;
    EXPECT_EQ(p.sourceText, c.sourceText) << c.name;
    EXPECT_EQ(readFileBytes("proj/game/ga"), ga) << c.name;
    EXPECT_EQ(readFileBytes("proj/game/ta"), ta) << c.name;
  }
}

TEST(ProjectBuildTest, WritesThePlainFormAndRemovesOnlyItsOwnTa) {
  test::TempGameDir dir;
  writeProject();
  ASSERT_TRUE(buildProject({.project = "proj"}).built);
  writeFile("proj/harlo-project.toml", "script = \"text\"\n");
  const BuildResult plain = buildProject({.project = "proj"});
  ASSERT_TRUE(plain.built);
  EXPECT_FALSE(fs::exists("proj/game/ta"));  // it would be read instead of text
  EXPECT_EQ(readFileBytes("proj/game/text"), test::toBytes(test::shiftJis(script.substr(3))));

  // A ta that this tool did not write is the author's: refused, not removed.
  fs::create_directories("other");
  writeFile("other/ta", "someone's game");
  const BuildResult refused = buildProject({.project = "proj", .output = "other"});
  EXPECT_FALSE(refused.built);
  EXPECT_EQ(refused.problems.at(0).code, "foreign-script");
  EXPECT_EQ(readFileBytes("other/ta"), test::toBytes("someone's game"));
}

}  // namespace
}  // namespace harlo
