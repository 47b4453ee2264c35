/*
 * Builds a small game in the test's folder, runs it and reads back what the run left behind.
 * standardGame() writes pictures and sounds to "src", packs them into archives and adds the
 * script. play() then runs a replay in this process, while runProgram() and playGame() start the
 * built program through a shell; all three leave the run's message in `error`. state() and
 * snapshot() read the files that the replay wrote to "out". Relative paths are mixed with
 * dir.path(), so the working directory has to be the test's folder throughout.
 */
#include "tests/e2e/runner_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gfx/png_file.h"
#include "shell/headless_runner.h"

namespace harlo::test {
namespace {

Rgb character(int x, int y, Rgb body) {
  // With keyColumns at 20, x from 0 to 19 is keyed, corner included; the second test keeps pixel
  // (0, 0) keyed even without such columns.
  if (x < keyColumns || (x == 0 && y == 0)) return keyColour;
  return body;
}

Rgb wink(int x, int y, Rgb body) {
  // Covers x 120 to 199 and y 80 to 99. Outside it the picture equals the plain character, so a
  // wink changes nothing but the eyes.
  if (x >= eyesX && x < eyesX + eyesWidth && y >= eyesY && y < eyesY + eyesHeight) return eyesColour;
  return character(x, y, body);
}

// Keeps spaces and shell characters literal; the path itself must hold no single quote.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

void RunnerTest::SetUp() { std::filesystem::create_directory("out"); }

void RunnerTest::sourceFile(const std::string& name, const Bytes& bytes) {
  // An existing folder is no error here, so each source file can ask for it.
  std::filesystem::create_directory("src");
  writeFile("src/" + name, bytes);
}

void RunnerTest::sourcePicture(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& colour) {
  sourceFile(name, makeBmp(w, h, colour));
}

void RunnerTest::pack(const std::string& archive, const std::vector<std::string>& names) {
  std::string command = quoted(HARLO_ARCHIVE_TOOL) + " create " + archive;
  for (const std::string& name : names) command += " " + quoted("src/" + name);
  command += " > /dev/null";
  // A failed ASSERT leaves just this function: the test is marked failed, but standardGame() still
  // goes on to the next archive.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void RunnerTest::standardGame(const std::string& script, bool complemented) {
  sourcePicture("frame.bmp", 640, 480, [](int, int) { return frameColour; });
  sourcePicture("b1.bmp", 640, 300, [](int, int) { return back1Colour; });
  sourcePicture("b2.bmp", 640, 300, [](int, int) { return back2Colour; });
  sourcePicture("girl.bmp", 320, 300, [](int x, int y) { return character(x, y, girlColour); });
  sourcePicture("wgirl.bmp", 320, 300, [](int x, int y) { return wink(x, y, girlColour); });
  sourcePicture("boy.bmp", 320, 300, [](int x, int y) { return character(x, y, boyColour); });
  sourcePicture("wboy.bmp", 320, 300, [](int x, int y) { return wink(x, y, boyColour); });
  sourcePicture("f1.bmp", 130, 150, [](int, int) { return face1Colour; });
  sourcePicture("f2.bmp", 130, 150, [](int, int) { return face2Colour; });
  sourceFile("ding.wav", tinyWave());
  sourceFile("theme.mid", tinyMidi());
  pack("ga", {"frame.bmp", "b1.bmp", "b2.bmp", "girl.bmp", "wgirl.bmp", "boy.bmp", "wboy.bmp"});
  pack("fa", {"f1.bmp", "f2.bmp"});
  pack("wa", {"ding.wav", "theme.mid"});
  writeScript(script, complemented);
}

int RunnerTest::play(const std::string& replay) {
  writeFile("replay", replay);
  // A message from an earlier play() in the same test must not pass for this run's.
  error.clear();
  return runHeadless(dir.path() + "/replay", dir.path() + "/out", error);
}

int RunnerTest::runProgram(const std::string& arguments, const std::string& program) {
  const std::string command =
      quoted(program.empty() ? HARLO_PROGRAM : program) + " " + arguments + " > /dev/null 2> stderr.txt";
  const int status = std::system(command.c_str());
  const Bytes message = readFileBytes("stderr.txt");
  error.assign(message.begin(), message.end());
  // system() returns a wait status, not an exit status. An end other than a normal exit gives -1,
  // which no real status from 0 to 255 can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string RunnerTest::userFolders() const {
  const std::string& root = dir.path();
  return "HOME=" + quoted(root + "/home") + " XDG_CONFIG_HOME=" + quoted(root + "/config") +
         " XDG_DATA_HOME=" + quoted(root + "/data") + " XDG_STATE_HOME=" + quoted(root + "/state");
}

int RunnerTest::playGame(const std::string& replay, const std::string& options, const std::string& before,
                         const std::string& wrapper, const std::string* environment) {
  writeFile("replay", replay);
  // `before` must bring its own separator, since exec follows it directly. env first removes the
  // inherited folders and then sets the given ones, so a variable left out of `environment` stays
  // unset.
  const std::string command = "cd " + quoted(dir.path()) + " && " + before + "exec timeout 60 " + wrapper +
                              " env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME " +
                              (environment ? *environment : userFolders()) + " " + quoted(HARLO_PROGRAM) +
                              " --headless --replay replay --out out " + options + " game > /dev/null 2> stderr.txt";
  const int status = std::system(command.c_str());
  const Bytes message = readFileBytes("stderr.txt");
  error.assign(message.begin(), message.end());
  // When the minute runs out, timeout itself exits with 124, so that status means a hang.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json RunnerTest::state(const std::string& name) {
  std::ifstream in("out/" + name + ".json");
  // With exceptions turned off, a file that doesn't parse gives a discarded value instead of
  // throwing.
  return nlohmann::json::parse(in, nullptr, false);
}

SurfacePtr RunnerTest::snapshot(const std::string& name) { return SurfacePtr(readPng("out/" + name + ".png")); }

bool RunnerTest::rowHasText(const Surface* picture, int row, Rgb background) {
  // Rows are 22 pixels high from y 325 on: row 2 covers y 369 to 390. No picture counts as no
  // text.
  return picture && pixelsOtherThan(picture, 173, 325 + 22 * row, 440, 22, background) > 0;
}

}  // namespace harlo::test
