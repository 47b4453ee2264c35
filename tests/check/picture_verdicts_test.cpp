// The verdicts a check keeps of a game's pictures (.harlo-check.json): the
// findings come out the same with and without them, a member whose bytes
// changed is inflated again, and a file that is not what the check wrote is
// ignored.
#include "check/picture_verdicts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/archive_writer.h"
#include "check/game_check.h"
#include "tests/check/bitmap_fixtures.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::Bytes;
using test::TempGameDir;

using test::bmpWith;
using test::put32;
using test::smallBmp;

// Everything the check reports, as text and as JSON.
std::string reportOf(const CheckReport& report) {
  return diagnosticsText(report) + diagnosticsJson(report).dump();
}

std::string check() { return reportOf(checkGameFolder("game")); }

struct PictureGame {
  const char* what;
  std::string script;
  std::vector<ArchiveMember> ga;  // stored as given: compressed unless the case is about that
  std::vector<ArchiveMember> fa;
};

Bytes packed(const Bytes& bytes) { return gzipCompress(bytes); }

// Enough members to be keyed on several threads, each kind next to the
// others, so that a key given to the wrong member changes a finding.
PictureGame manyMembers() {
  PictureGame game{"many members", "", {}, {}};
  for (int i = 0; i < 60; ++i) {
    const std::string name = "m" + std::to_string(i);
    const Bytes bytes = i % 3 == 0   ? test::toBytes("\x89PNG\r\n\x1a\n" + name)
                        : i % 3 == 1 ? test::makeBmp(641 + i, 1, test::Rgb{1, 2, 3})
                                     : bmpWith(28, static_cast<uint32_t>(i));
    game.ga.push_back({name, packed(bytes)});
    game.script += "#back " + name + "\n";
  }
  return game;
}

std::vector<PictureGame> pictureGames() {
  Bytes damaged = packed(Bytes(5000, 7));
  damaged.resize(damaged.size() / 2);
  Bytes bomb = bmpWith(18, 30000);
  put32(bomb, 22, 30000);
  const Bytes bmp = smallBmp();
  return {
      {"sound pictures, one named twice with the same bytes as a face", "#back a\n#back b\n#face c\n#back a\n",
       {{"a", packed(bmp)}, {"b", packed(bmp)}, {"unused", packed(bmp)}},
       {{"c", packed(bmp)}}},
      {"a background larger than its layer", "#back big\n#frame big\n",
       {{"big", packed(test::makeBmp(800, 600, test::Rgb{1, 2, 3}))}}, {}},
      {"a face larger than its cell", "#face big\n", {}, {{"big", packed(test::makeBmp(200, 200, test::Rgb{1, 2, 3}))}}},
      {"a blink picture that cannot be shown", "#charl c\n",
       {{"c", packed(bmp)}, {"wc", packed(bmpWith(28, 8))}}, {}},
      {"a PNG", "#back p\n", {{"p", packed(test::toBytes("\x89PNG\r\n\x1a\n...."))}}, {}},
      {"a JPEG face", "#face p\n", {}, {{"p", packed(test::toBytes("\xFF\xD8\xFF\xE0...."))}}},
      {"no BMP", "#back p\n", {{"p", packed(test::toBytes("PK not a picture"))}}, {}},
      {"a compressed BMP", "#back p\n", {{"p", packed(bmpWith(30, 1))}}, {}},
      {"a longer information header", "#back p\n", {{"p", packed(bmpWith(14, 124))}}, {}},
      {"top-down rows", "#back p\n", {{"p", packed(bmpWith(22, static_cast<uint32_t>(-2)))}}, {}},
      {"no pixels", "#back p\n", {{"p", packed(bmpWith(18, 0))}}, {}},
      {"cut short", "#back p\n", {{"p", packed(Bytes(bmp.begin(), bmp.end() - 10))}}, {}},
      {"shorter than the headers", "#back p\n", {{"p", packed(Bytes(bmp.begin(), bmp.begin() + 30))}}, {}},
      {"too large to draw", "#back p\n", {{"p", packed(bomb)}}, {}},
      {"empty", "#back p\n", {{"p", packed({})}}, {}},
      {"not a gzip member", "#back p\n", {{"p", bmp}}, {}},
      {"damaged", "#back p\n", {{"p", damaged}}, {}},
      manyMembers(),
  };
}

void writeGame(const PictureGame& game) {
  fs::create_directories("game");
  if (!game.ga.empty()) test::writeFile("game/ga", tarImage(game.ga));
  if (!game.fa.empty()) test::writeFile("game/fa", tarImage(game.fa));
  test::writeFile("game/text", game.script);
}

json verdictFile() { return json::parse(test::readFileBytes("game/.harlo-check.json")); }

// Without a verdict file, with a new one, and with the one it left: the same
// report, and a plain game folder gets no file. With the members of each
// archive in the reverse order (as a new picture whose name sorts first
// moves every entry on), the kept verdicts still go with their members.
TEST(PictureVerdicts, KeptVerdictsGiveTheSameFindings) {
  for (const PictureGame& game : pictureGames()) {
    TempGameDir dir;
    writeGame(game);
    const std::string plain = check();
    ASSERT_FALSE(test::fileExists("game/.harlo-check.json")) << game.what;
    ASSERT_TRUE(startPictureVerdicts("game"));
    EXPECT_EQ(check(), plain) << game.what;
    // One verdict for each content: the members are kept by their bytes.
    std::set<Bytes> contents;
    for (const auto* archive : {&game.ga, &game.fa})
      for (const ArchiveMember& member : *archive) contents.insert(member.bytes);
    EXPECT_EQ(verdictFile()["pictures"].size(), contents.size()) << game.what;
    EXPECT_EQ(check(), plain) << game.what;

    PictureGame reversed = game;
    std::reverse(reversed.ga.begin(), reversed.ga.end());
    std::reverse(reversed.fa.begin(), reversed.fa.end());
    writeGame(reversed);
    const std::string kept = check();
    fs::remove("game/.harlo-check.json");
    EXPECT_EQ(kept, check()) << game.what << ", reversed";
  }
}

// The second check goes by the verdict the first one kept.
TEST(PictureVerdicts, AnUnchangedMemberIsNotInflatedAgain) {
  TempGameDir dir;
  writeGame({"", "#back p\n", {{"p", packed(smallBmp())}}, {}});
  ASSERT_TRUE(startPictureVerdicts("game"));
  EXPECT_EQ(checkGameFolder("game").diagnostics.size(), 0u);
  json file = verdictFile();
  ASSERT_EQ(file["pictures"].size(), 1u);
  file["pictures"][0]["head"] = "89504e47";
  file["pictures"][0]["size"] = 4;
  test::writeFile("game/.harlo-check.json", file.dump());
  const CheckReport report = checkGameFolder("game");
  ASSERT_EQ(report.diagnostics.size(), 1u);
  EXPECT_NE(report.diagnostics[0].message.find("is a PNG file"), std::string::npos);
}

// A member changed in place, its archive of the same size and time as before,
// its name and length as they were.
TEST(PictureVerdicts, AChangedMemberIsInspectedAgain) {
  Bytes tall = test::makeBmp(64, 64, [](int x, int y) {
    return test::Rgb{static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(y * 3)};
  });
  const struct {
    const char* what;
    Bytes member;
    size_t at;  // the stored byte changed
  } cases[] = {
      // Stored without compression: the BMP's bit count, in the gzip header's
      // 10 bytes and the stored block's 5 after them.
      {"a header field", gzipCompress(smallBmp(), {.level = 0}), 10 + 5 + 28},
      {"the deflate data near its end", gzipCompress(tall), gzipCompress(tall).size() - 9},
  };
  for (const auto& c : cases) {
    TempGameDir dir;
    writeGame({"", "#back p\n", {{"p", c.member}}, {}});
    ASSERT_TRUE(startPictureVerdicts("game"));
    const std::string before = check();
    const auto time = fs::last_write_time("game/ga");
    Bytes changed = c.member;
    changed[c.at] ^= 0x10;
    test::writeFile("game/ga", tarImage({{"p", changed}}));
    fs::last_write_time("game/ga", time);
    const std::string after = check();
    fs::remove("game/.harlo-check.json");
    const std::string fresh = check();
    EXPECT_EQ(after, fresh) << c.what;
    EXPECT_NE(after, before) << c.what;
  }
}

// Files that are not what the check writes, or not this player's, are taken
// as empty, even where one entry would speak for the member as it is now; the
// check then writes a sound one.
TEST(PictureVerdicts, AVerdictFileThatIsNotOursIsIgnored) {
  const std::vector<std::pair<const char*, std::function<void(json&)>>> damages = {
      {"another format", [](json& f) { f["version"] = 2; }},
      {"another player", [](json& f) { f["player"] = "0.0.0-other"; }},
      {"no list", [](json& f) { f["pictures"] = json::object(); }},
      {"a short digest", [](json& f) { f["pictures"][1]["sha256"] = f["pictures"][1]["sha256"].get<std::string>().substr(1); }},
      {"a digest in capitals", [](json& f) { f["pictures"][1]["sha256"] = std::string(64, 'A'); }},
      {"a head longer than the headers", [](json& f) { f["pictures"][1]["head"] = std::string(110, '0'); }},
      {"a head longer than the picture", [](json& f) { f["pictures"][1]["size"] = 2; }},
      {"a picture past the player's limit", [](json& f) {
         f["pictures"][1]["size"] = (64u << 20) + 1;
       }},
      {"a size for a member that did not inflate", [](json& f) { f["pictures"][1]["read"] = "damaged"; }},
      {"an unknown end", [](json& f) { f["pictures"][1]["read"] = "partly"; }},
      {"a length past the archive's reach", [](json& f) { f["pictures"][1]["length"] = uint64_t{1} << 31; }},
      {"a negative length", [](json& f) { f["pictures"][1]["length"] = -1; }},
      {"a member twice", [](json& f) { f["pictures"].push_back(f["pictures"][1]); }},
      {"a number for a text", [](json& f) { f["pictures"][1]["head"] = 5; }},
  };
  const auto prepared = [] {
    writeGame({"", "#back p\n", {{"p", packed(smallBmp())}}, {}});
    ASSERT_TRUE(startPictureVerdicts("game"));
    checkGameFolder("game");
  };
  for (const auto& [what, damage] : damages) {
    TempGameDir dir;
    prepared();
    const std::string plain = check();
    // The entry for the member as it is now says it is a PNG; the second
    // entry is damaged.
    json file = verdictFile();
    json lie = file["pictures"][0];
    lie["head"] = "89504e47";
    lie["size"] = 4;
    file["pictures"] = {lie, file["pictures"][0]};
    file["pictures"][1]["sha256"] = std::string(64, 'b');
    damage(file);
    test::writeFile("game/.harlo-check.json", file.dump());
    EXPECT_EQ(check(), plain) << what;
    EXPECT_EQ(verdictFile()["pictures"].size(), 1u) << what;
    EXPECT_EQ(check(), plain) << what;
  }
  for (const std::string& bytes : {std::string(), std::string("{\"version\":1,\"pla"), std::string("null"),
                                   std::string("\xFF\xFE\x00junk", 7)}) {
    TempGameDir dir;
    prepared();
    const std::string plain = check();
    test::writeFile("game/.harlo-check.json", bytes);
    EXPECT_EQ(check(), plain) << bytes;
    EXPECT_EQ(verdictFile()["pictures"].size(), 1u) << bytes;
  }
  // A folder at the name: nothing to read, nothing written, the same findings.
  TempGameDir dir;
  prepared();
  const std::string plain = check();
  fs::remove("game/.harlo-check.json");
  fs::create_directory("game/.harlo-check.json");
  EXPECT_EQ(check(), plain);
  EXPECT_TRUE(fs::is_directory("game/.harlo-check.json"));
}

}  // namespace
}  // namespace harlo
