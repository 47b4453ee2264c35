// The bundled demo game, played by the headless runner from demo.replay.
//
// The snapshots are compared with the pictures in tests/demo/reference/. A
// picture that changes on purpose is replaced consciously: run the test with
// HARLO_UPDATE_DEMO_REFERENCE=1 in the environment, which writes the new
// snapshots into the reference folder (and passes), then look at them before
// committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gfx/png_file.h"
#include "gfx/surface.h"
#include "tests/support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

// Every command word of the script language.
const std::vector<std::string> commandWords = {
    "frame", "charl", "charr",  "winkl", "winkr",    "back",     "face",     "wave",         "wavel",
    "midi",  "title", "fade",   "autojamp", "mask",  "trans",    "message",  "flag",         "jamp",
    "wait",  "flagjamp", "textboxx", "textboxy", "textboxwidth", "textboxheight", "mixkind"};

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Output of a shell command, with its exit status.
std::string runCapture(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return output;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  status = ::pclose(pipe);
  return output;
}

std::string replayPath(const std::string& name) { return harlo::test::sourceRoot() + "/tests/demo/" + name; }

// Runs of the demo, each in a fresh copy of the game folder (the runner writes
// "sag", "temp" and the saves into the folder it plays).
class DemoRun : public ::testing::Test {
 protected:
  void play(const std::string& replay) {
    for (const char* archive : {"ta", "ga", "wa", "fa"})
      ASSERT_TRUE(fs::exists(fs::path(HARLO_DEMO_GAME) / archive))
          << HARLO_DEMO_GAME << " has no " << archive << "; build the demo_game target first";
    game_ = fs::path(dir_.path()) / "game";
    out_ = fs::path(dir_.path()) / "out";
    fs::create_directories(game_);
    for (const char* archive : {"ta", "ga", "wa", "fa"}) fs::copy_file(fs::path(HARLO_DEMO_GAME) / archive, game_ / archive);
    const std::string command = quoted(HARLO_PLAYER) + " --headless --replay " + quoted(replayPath(replay)) + " --out " +
                                quoted(out_.string()) + " " + quoted(game_.string()) + " 2>&1";
    int status = 0;
    const std::string output = runCapture(command, status);
    ASSERT_EQ(status, 0) << command << "\n" << output;
  }

  nlohmann::json state(const std::string& name) const {
    const std::string text = readText(out_ / (name + ".json"));
    return nlohmann::json::parse(text, nullptr, false);
  }

  harlo::test::TempGameDir dir_;
  fs::path game_, out_;
};

// The snapshot names the replay asks for, in order.
std::vector<std::string> snapshotNames(const std::string& replay) {
  std::vector<std::string> names;
  std::istringstream lines(replay);
  std::string word, name;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    if (fields >> word >> name && word == "snapshot") names.push_back(name);
  }
  return names;
}

// Pixels whose colour differs by more than `tolerance` in some channel; -1 when
// the pictures cannot be read or differ in size.
long differingPixels(const std::string& a, const std::string& b, int tolerance) {
  harlo::Surface* x = harlo::readPng(a);
  harlo::Surface* y = harlo::readPng(b);
  long count = -1;
  if (x && y && x->width == y->width && x->height == y->height) {
    count = 0;
    for (int row = 0; row < x->height; ++row)
      for (int column = 0; column < x->width; ++column)
        for (int channel : {'r', 'g', 'b'})
          if (std::abs(harlo::getPixel(x, column, row, channel) - harlo::getPixel(y, column, row, channel)) > tolerance) {
            ++count;
            break;
          }
  }
  if (x) harlo::destroySurface(x);
  if (y) harlo::destroySurface(y);
  return count;
}

TEST_F(DemoRun, SnapshotsMatchTheReferencePictures) {
  ASSERT_NO_FATAL_FAILURE(play("demo.replay"));
  const fs::path reference = fs::path(harlo::test::sourceRoot()) / "tests/demo/reference";
  const std::vector<std::string> names = snapshotNames(readText(replayPath("demo.replay")));
  ASSERT_FALSE(names.empty());
  const char* update = std::getenv("HARLO_UPDATE_DEMO_REFERENCE");
  if (update && std::string(update) == "1") {
    fs::remove_all(reference);
    fs::create_directories(reference);
    for (const std::string& name : names) fs::copy_file(out_ / (name + ".png"), reference / (name + ".png"));
    GTEST_SKIP() << "wrote " << names.size() << " reference pictures into " << reference;
  }
  // Small differences in the anti-aliasing of glyphs are allowed (another
  // FreeType may round differently); a missing layer, face, text row or
  // highlight changes thousands of pixels.
  const long allowed = 640 * 480 / 500;
  for (const std::string& name : names) {
    const long differing = differingPixels((out_ / (name + ".png")).string(), (reference / (name + ".png")).string(), 24);
    EXPECT_GE(differing, 0) << name << ": missing or of another size (reference " << reference / (name + ".png") << ")";
    EXPECT_LE(differing, allowed) << name << ": " << differing << " pixels differ from the reference picture";
  }
  // The folder holds nothing the replay no longer makes.
  std::set<std::string> expected;
  for (const std::string& name : names) expected.insert(name + ".png");
  for (const auto& entry : fs::directory_iterator(reference))
    EXPECT_TRUE(expected.count(entry.path().filename().string())) << "stale reference " << entry.path();
}

TEST_F(DemoRun, StoryStateFollowsThePlay) {
  ASSERT_NO_FATAL_FAILURE(play("demo.replay"));
  // Sora's one-eyed wink replaces her blink picture, and it was found in "ga"
  // (a missing wink picture would leave her blink clock stopped).
  const auto wink = state("sora-wink");
  ASSERT_FALSE(wink.is_discarded());
  EXPECT_EQ(wink["name"]["winkr"], "wsora_wink");
  EXPECT_NE(wink["blink"]["right"]["phase"], 0);
  EXPECT_NE(wink["blink"]["left"]["phase"], 0);

  // The looping rain in the library, with the day music.
  const auto library = state("library-rain");
  ASSERT_FALSE(library.is_discarded());
  EXPECT_EQ(library["wave"]["name"], "rain");
  EXPECT_EQ(library["wave"]["loop"], 1);
  EXPECT_EQ(library["midi"]["name"], "day");
  EXPECT_EQ(library["midi"]["playing"], 1);
  EXPECT_EQ(library["title"], "時計塔の約束  - Harlo ADV");

  // In the tower the music was stopped and the door sound replaced the rain.
  const auto tower = state("tower");
  EXPECT_EQ(tower["midi"]["playing"], 0);
  EXPECT_EQ(tower["wave"]["name"], "door");
  EXPECT_EQ(tower["wave"]["loop"], 0);
  EXPECT_EQ(tower["slot"]["trans"], 1) << "the night scenes use the half-dark text box";

  // Nobody picked in time: the choices were withdrawn and the script went on.
  const auto timedOut = state("timed-out");
  EXPECT_TRUE(timedOut["choices"].empty());
  EXPECT_EQ(timedOut["messages"][0], "（……迷っているうちに、空がひとりで");

  // The replay agreed and remembered the diary: the true ending, which sets the
  // persistent flag 200.
  const auto ending = state("ending");
  EXPECT_EQ(ending["flags"][1], 2);
  EXPECT_EQ(ending["flags"][3], 1);
  EXPECT_EQ(ending["flags"][200], 1);
  EXPECT_EQ(ending["wave"]["name"], "bell");
  EXPECT_EQ(ending["midi"]["name"], "title");
  EXPECT_EQ(ending["midi"]["playing"], 1);
  EXPECT_EQ(ending["slot"]["mask"], 1) << "the ending is shown under the black mask";

  // Back at the title from the menu: the default text box and no mask.
  const auto final = state("final");
  EXPECT_EQ(final["slot"]["mask"], 0);
  EXPECT_EQ(final["textBox"], nlohmann::json({173, 325, 440, 132}));
  EXPECT_EQ(final["messages"][0], "　　　　　　『時計塔の約束』");

  // The persistent flags were written when the window closed.
  const std::string sag = readText(game_ / "sag");
  ASSERT_EQ(sag.size(), 128u);
  EXPECT_EQ(sag[200 - 128], 1);
}

// Left alone, the prologue turns its pages by itself while the decision key is
// armed, and the story then waits for the reader again. A save there and a
// load after the next page bring that page back.
TEST_F(DemoRun, PrologueRunsByItselfAndASaveComesBack) {
  ASSERT_NO_FATAL_FAILURE(play("prologue.replay"));
  const auto after = state("after-prologue");
  ASSERT_FALSE(after.is_discarded());
  EXPECT_EQ(after["messages"][1], "「……今日も、鳴らないね」");
  EXPECT_EQ(after["slot"]["autojamp"], 0) << "the decision key is disarmed after the prologue";
  EXPECT_EQ(after["slot"]["message"], 0) << "the prompt is off after the prologue";
  const auto waiting = state("still-waiting");
  EXPECT_EQ(waiting["messages"], after["messages"]);
  EXPECT_EQ(waiting["timers"][1], nullptr) << "no wait timer runs on the first page after the prologue";

  EXPECT_EQ(fs::file_size(game_ / "sal1"), 6552u);
  EXPECT_EQ(state("stepped")["messages"][1], "「おはよー、澪！　やっぱりここにいた」");
  EXPECT_EQ(state("loaded")["messages"], after["messages"]);
}

// The runner's state lists the commands the run carried out in "commandsRun":
// an object from command word to how often it ran (a list of words is taken as
// well).
TEST_F(DemoRun, EveryCommandOfTheLanguageRuns) {
  ASSERT_NO_FATAL_FAILURE(play("demo.replay"));
  const auto final = state("final");
  ASSERT_FALSE(final.is_discarded());
  if (!final.contains("commandsRun")) GTEST_SKIP() << "this runner's state has no commandsRun";
  const auto& run = final["commandsRun"];
  for (const std::string& word : commandWords) {
    bool ran = false;
    if (run.is_object() && run.contains(word)) ran = run[word].is_number() ? run[word].get<double>() > 0 : run[word] == true;
    if (run.is_array())
      for (const auto& entry : run) ran = ran || entry == word;
    EXPECT_TRUE(ran) << "the demo never runs #" << word;
  }
}

// The arguments of the script's command lines, by command word.
std::map<std::string, std::vector<std::string>> scriptCommands() {
  const std::string script = readText(fs::path(harlo::test::sourceRoot()) / "demo/script.txt");
  std::map<std::string, std::vector<std::string>> arguments;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '#') continue;
    const size_t blank = line.find(' ');
    arguments[line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1)].push_back(
        blank == std::string::npos ? "" : line.substr(blank + 1));
  }
  return arguments;
}

// The member names of an archive, as harlo-archive lists them.
std::set<std::string> memberNames(const std::string& archive) {
  int status = 0;
  std::istringstream lines(runCapture(quoted(HARLO_ARCHIVE_TOOL) + " list " + quoted(archive), status));
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    const size_t first = line.find('\t');
    const size_t second = line.find('\t', first + 1);
    if (first != std::string::npos && second != std::string::npos && second > first + 1)
      names.insert(line.substr(first + 1, second - first - 1));
  }
  return names;
}

// Every command word stands in the script as a command line, and the label of
// every jump exists.
TEST(DemoScript, UsesEveryCommandAndJumpsOnlyToLabels) {
  auto arguments = scriptCommands();
  for (const std::string& word : commandWords) EXPECT_TRUE(arguments.count(word)) << "#" << word << " is not used";
  const std::set<std::string> labels(arguments["label"].begin(), arguments["label"].end());
  std::vector<std::string> targets = arguments["jamp"];
  for (const auto& argument : arguments["flagjamp"]) targets.push_back(argument.substr(argument.find(',') + 1));
  for (const auto& argument : arguments["autojamp"])
    if (argument != "off") targets.push_back(argument);
  for (const auto& target : targets) EXPECT_TRUE(labels.count(target)) << "no label " << target;
  std::set<std::string> kinds(arguments["mixkind"].begin(), arguments["mixkind"].end());
  EXPECT_EQ(kinds, (std::set<std::string>{"off", "alpha", "line", "block", "micro", "slant", "sleet"}));
}

// A misspelt picture or sound name fails silently in the player; here it fails
// the test. The few names that mean something else are left out: "clear" and
// "black" backgrounds, "clear" characters, "none" to remove the face, "stop" to
// silence the music or the wave.
TEST(DemoScript, NamesOnlyPicturesAndSoundsTheArchivesHold) {
  auto arguments = scriptCommands();
  const fs::path game(HARLO_DEMO_GAME);
  const std::set<std::string> pictures = memberNames((game / "ga").string());
  const std::set<std::string> faces = memberNames((game / "fa").string());
  const std::set<std::string> sounds = memberNames((game / "wa").string());
  ASSERT_FALSE(pictures.empty());
  auto expectIn = [](const std::set<std::string>& archive, const std::string& name, const char* what) {
    EXPECT_TRUE(archive.count(name)) << what << " " << name << " is not in the archive";
  };
  for (const auto& name : arguments["frame"]) expectIn(pictures, name, "frame");
  for (const auto& name : arguments["back"])
    if (name != "clear" && name != "black") expectIn(pictures, name, "background");
  for (const char* side : {"charl", "charr"})
    for (const auto& name : arguments[side])
      if (name != "clear") {
        expectIn(pictures, name, "character");
        // A closed-eye picture shown as the character has no blink picture.
        if (name.rfind("w", 0) != 0) expectIn(pictures, "w" + name, "blink picture");
      }
  for (const char* side : {"winkl", "winkr"})
    for (const auto& name : arguments[side]) expectIn(pictures, name, "blink picture");
  for (const auto& name : arguments["face"])
    if (name != "none") expectIn(faces, name, "face");
  for (const char* command : {"wave", "wavel", "midi"})
    for (const auto& name : arguments[command])
      if (name != "stop") expectIn(sounds, name, command);
  EXPECT_FALSE(faces.count("none"));
  EXPECT_FALSE(sounds.count("stop"));
}

// .ci/run takes the README's commands through .ci/readme-command; the play
// command must start what the build makes, and the test command must run ctest.
TEST(Readme, CommandsAreTheOnesTheCiRuns) {
  const std::string root = harlo::test::sourceRoot();
  int status = 0;
  std::string play = runCapture("bash " + quoted(root + "/.ci/readme-command") + " play", status);
  ASSERT_EQ(status, 0);
  std::string test = runCapture("bash " + quoted(root + "/.ci/readme-command") + " test", status);
  ASSERT_EQ(status, 0);
  ASSERT_FALSE(play.empty());
  ASSERT_FALSE(test.empty());

  EXPECT_NE(play.find("apt-get install -y $(grep -v '^#' packages.txt)"), std::string::npos) << play;
  // The play command builds what playing needs and no test.
  EXPECT_NE(play.find("cmake --build build -j \"$(nproc)\" --target player"), std::string::npos) << play;
  // The player and the demo game sit where the build puts them.
  const std::string start = "./build/harlo build/demo/game";
  EXPECT_NE(play.find(start), std::string::npos) << play;
  EXPECT_EQ(fs::path(HARLO_PLAYER).filename(), "harlo");
  EXPECT_EQ(fs::path(HARLO_PLAYER).parent_path(), fs::path(HARLO_BINARY_ROOT));
  EXPECT_EQ(fs::path(HARLO_DEMO_GAME), fs::path(HARLO_BINARY_ROOT) / "demo/game");

  EXPECT_NE(test.find("cmake --build build"), std::string::npos) << test;
  EXPECT_EQ(test.find("--target"), std::string::npos) << "the test command builds everything";
  EXPECT_NE(test.find("ctest --test-dir build"), std::string::npos) << test;
  EXPECT_EQ(test.find("harlo build/demo/game"), std::string::npos) << "the test command must not start the player";
}

}  // namespace
