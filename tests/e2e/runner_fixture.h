#pragma once
// Fixture games for the headless runner: pictures, sounds and a script written
// into a temporary game folder, archives packed with harlo-archive, a replay
// played through the runner, and its snapshots and state read back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/picture_checks.h"

namespace harlo::test {

// The colours of the standard pictures.
constexpr Rgb frameColour{40, 40, 120};
constexpr Rgb darkFrameColour{20, 20, 60};  // the frame at half brightness (trans on)
constexpr Rgb back1Colour{0, 160, 0};
constexpr Rgb back2Colour{160, 0, 0};
constexpr Rgb keyColour{255, 0, 255};  // the characters' transparent colour
constexpr Rgb girlColour{200, 180, 160};
constexpr Rgb boyColour{90, 90, 220};
constexpr Rgb eyesColour{0, 0, 0};  // what the wink pictures change
constexpr Rgb face1Colour{250, 250, 0};
constexpr Rgb face2Colour{0, 250, 250};
constexpr Rgb black{0, 0, 0};
constexpr Rgb white{255, 255, 255};

// Where the characters are key-coloured (the back shows through) and where the
// wink pictures close the eyes, within a 320 x 300 half.
constexpr int keyColumns = 20;
constexpr int eyesX = 120, eyesY = 80, eyesWidth = 80, eyesHeight = 20;

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // A source file in the folder "src" of the game, for packing.
  void sourceFile(const std::string& name, const Bytes& bytes);
  void sourcePicture(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& colour);
  // Packs the named source files into `archive` with harlo-archive.
  void pack(const std::string& archive, const std::vector<std::string>& names);
  // The standard game: frame.bmp, b1.bmp, b2.bmp, girl.bmp, wgirl.bmp, boy.bmp,
  // wboy.bmp in "ga"; f1.bmp, f2.bmp in "fa"; ding.wav and theme.mid in "wa";
  // and the script, plain as "text" or complemented as "ta".
  void standardGame(const std::string& script, bool complemented = false);

  // Writes the replay and plays it through the runner in this process; the exit
  // status, with the runner's message in `error`.
  int play(const std::string& replay);
  // The same through the program itself (or the copy of it at `program`), with
  // the given arguments; stderr in `error`.
  int runProgram(const std::string& arguments, const std::string& program = "");

  // The program on the folder "game" with `replay`, through a shell in the
  // test's folder: `before` goes in front (limits, traps), `wrapper` in front of
  // the program, `options` after the replay's. The user's folders are the
  // test's own (userFolders()) unless `environment` says otherwise; no HOME or
  // XDG folder of the machine's user reaches it. Ended after a minute whatever
  // happens, so that a wait on a pipe fails the test instead of hanging it.
  int playGame(const std::string& replay, const std::string& options = "", const std::string& before = "",
               const std::string& wrapper = "", const std::string* environment = nullptr);
  // HOME and the XDG config, data and state folders, each a folder of the test.
  std::string userFolders() const;

  nlohmann::json state(const std::string& name);
  SurfacePtr snapshot(const std::string& name);

  // Row `row` of the text box at its default place holds drawn text: some of
  // its band differs from the background.
  static bool rowHasText(const Surface* picture, int row, Rgb background = frameColour);

  TempGameDir dir;
  std::string error;
};

}  // namespace harlo::test
