// Games whose files are damaged or foreign: the runner plays them to the end of
// the replay without crashing, and every output is still written.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "tests/e2e/runner_fixture.h"

namespace harlo::test {
namespace {

namespace fs = std::filesystem;

// Shows each name in every picture and sound slot, one scene per name, with a
// choice list over the box.
std::string scriptShowing(const std::vector<std::string>& names) {
  std::string script = "#title damaged\n";
  for (const std::string& name : names)
    script += "#frame " + name + "\n#back " + name + "\n#charl " + name + "\n#charr " + name + "\n#face " + name +
              "\n#wave " + name + "\n#midi " + name + "\n#fade all\n@" + name.substr(0, 20) + ".\n";
  return script + "!\nfirst,a\nsecond,b\n!\n";
}

// Steps through every scene, waiting out each fade, with the pointer and the
// menus' commands in between.
std::string replayThrough(size_t scenes) {
  std::string replay = "wait 50\nsnapshot start\n";
  for (size_t i = 0; i <= scenes; ++i) replay += "key space\nwait 1200\nmove 300 340\nclick 300 340\n";
  return replay + "command 1025\ncommand 1281\ncommand 2304\nkey enter\nwait 1000\nsnapshot end\nstate end\n";
}

// The names of the entries of an archive, as the player's index reads them.
std::vector<std::string> entryNames(const std::string& archive, size_t limit) {
  std::vector<std::string> names;
  ArchiveIndex* index = openArchive(archive.c_str());
  for (int i = 0; index && i < index->entryCount && names.size() < limit; ++i) {
    const std::string name = memberName(index, i);
    if (name.find('\n') == std::string::npos && !name.empty()) names.push_back(name);
  }
  closeArchive(index);
  return names;
}

class DamagedGameTest : public RunnerTest {
 protected:
  void playAndCheck(size_t scenes) {
    ASSERT_EQ(play(replayThrough(scenes)), 0) << error;
    EXPECT_NE(snapshot("end"), nullptr);
    EXPECT_TRUE(state("end").is_object());
    EXPECT_EQ(readFileBytes("sag").size(), 128u);
  }
};

TEST_F(DamagedGameTest, ForeignTarFilesServeAsEveryArchive) {
  const std::string corpus = corpusDir("tar");
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().filename() == "COPYING") continue;
    SCOPED_TRACE(entry.path().filename().string());
    for (const char* archive : {"ga", "wa", "fa"}) fs::copy_file(entry.path(), archive, fs::copy_options::overwrite_existing);
    const std::vector<std::string> names = entryNames("ga", 6);
    writeScript(scriptShowing(names));
    playAndCheck(names.size());
  }
}

TEST_F(DamagedGameTest, BadAndOddBitmapsServeAsPicturesAndFaces) {
  const std::string corpus = corpusDir("bmp");
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  for (const char* folder : {"b", "q", "g", "x"}) {
    SCOPED_TRACE(folder);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(corpus + "/" + folder)) {
      if (entry.path().extension() != ".bmp") continue;
      names.push_back(entry.path().filename().string());
      sourceFile(names.back(), readFileBytes(entry.path().string()));
    }
    if (names.empty()) continue;
    pack("ga", names);
    pack("fa", names);
    writeScript(scriptShowing(names));
    playAndCheck(names.size());
    fs::remove_all("src");
  }
}

TEST_F(DamagedGameTest, GarbageEverywhere) {
  std::mt19937 random(5);
  auto garbage = [&](size_t size) {
    Bytes bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
  };
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    standardGame("");
    Bytes script = garbage(3000);
    // Some structure among the noise: commands, blocks and huge text boxes.
    const std::string words =
        "\n#textboxx 999\n#textboxy -5\n#textboxwidth 999\n#textboxheight 999\n#charl girl.bmp\n#mask white\n"
        "@x\n!\na,b\n!\n#back b2.bmp\n#fade back\n#mixkind sleet\n#wait 1\n#autojamp x\n";
    script.insert(script.begin() + static_cast<long>(random() % script.size()), words.begin(), words.end());
    writeFile("text", script);
    for (const char* slot : {"sal1", "sal2"}) writeFile(slot, garbage(6552));
    writeFile("sal3", garbage(100));
    if (round % 2 == 1) {
      // Cut and scrambled archives in place of the good ones.
      Bytes ga = readFileBytes("ga");
      for (size_t i = 600; i < ga.size(); i += 97) ga[i] ^= 0x5A;
      writeFile("ga", ga);
      Bytes fa = readFileBytes("fa");
      fa.resize(fa.size() / 2);
      writeFile("fa", fa);
      writeFile("wa", garbage(5000));
    }
    std::string replay = "wait 10\n";
    for (int i = 0; i < 30; ++i)
      replay += "key space\nkey down\nclick 612 " + std::to_string(325 + 22 * (i % 30)) + "\nwait 700\n";
    replay += "command 1281\nkey space\ncommand 1282\nmove 0 0\ncommand 1283\nclick 1 1\nwait 3000\nsnapshot end\n"
              "state end\n";
    ASSERT_EQ(play(replay), 0) << error;
    EXPECT_NE(snapshot("end"), nullptr);
    fs::remove("ta");
  }
}

}  // namespace
}  // namespace harlo::test
