// Plays an arbitrary script through the headless runner on a small fixed game
// (a frame, a back, two characters with their winks, two faces, a sound, a
// tune and the MIDI file that once froze the player), with
// an arbitrary replay. The input is the script, a line "%%", and the replay; a
// replay that does not parse is replaced by a fixed walk through the game. Waits
// are capped at 30 virtual seconds an input; snapshot and state steps build the
// picture and the state without writing them.
//
// The game runs in its own folder, as the player does, but only while an input
// runs: the working directory is the one the fuzzer was started in at every
// other time, so that corpus folders and findings named relative to it are read
// and written where they belong.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/common/fuzz_check.h"
#include "gfx/surface.h"
#include "shell/headless_runner.h"
#include "tests/support/game_fixture.h"

namespace {

using namespace harlo;

constexpr int64_t virtualTimeLimit = 30 * 1000;

const char* const walk =
    "wait 30\nkey space\nmove 300 340\nkey down\nkey enter\nclick 300 330\nwait 1200\ncommand 1025\nkey space\n"
    "wait 3000\ncommand 1281\nmove 1 1\ncommand 2304\nkey enter\nwait 500\nsnapshot s\nstate s\n";

// The game folder, made once and kept for the whole fuzzing run; the working
// directory is given back as soon as it is written.
struct Game {
  int startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  test::TempGameDir dir;
  Game() {
    test::writeTestArchive(
        "ga", {{"frame", test::makeBmp(640, 480, test::Rgb{40, 40, 120})},
               {"back", test::makeBmp(640, 300, test::Rgb{0, 160, 0})},
               {"girl", test::makeBmp(320, 300, [](int x, int y) { return x + y == 0 ? test::Rgb{255, 0, 255} : test::Rgb{200, 180, 160}; })},
               {"wgirl", test::makeBmp(100, 80, test::Rgb{0, 0, 0})},
               {"boy", test::makeBmp(200, 300, test::Rgb{90, 90, 220})},
               {"wboy", test::makeBmp(320, 300, test::Rgb{1, 2, 3})}});
    test::writeTestArchive("fa", {{"f1", test::makeBmp(130, 150, test::Rgb{250, 250, 0})},
                                  {"f2", test::makeBmp(200, 20, test::Rgb{0, 250, 250})}});
    test::Bytes hang = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 1, 'M', 'T', '\'', 'k', 0, 0, 0, 8, 0};
    hang.insert(hang.end(), 121, 0xFF);
    hang.insert(hang.end(), {0x90, 0x3C, 0x64, 0x01, 0xFF, 0x2F, 0x00});
    const test::Bytes tune = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 12,
                              0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    test::writeTestArchive("wa", {{"ding", test::toBytes("RIFF....WAVEfmt ")}, {"hang", hang}, {"tune", tune}});
    leave();
  }
  void enter() const { check(::chdir(dir.path().c_str()) == 0); }
  void leave() const { check(startFolder >= 0 && ::fchdir(startFolder) == 0); }
};

}  // namespace

// Findings are written where the fuzzer was started unless told otherwise, also
// when an input fails inside the game's folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return 0;
  char folder[4096];
  if (!::getcwd(folder, sizeof folder)) return 0;
  static std::string prefix = std::string("-artifact_prefix=") + folder + "/";
  static std::vector<char*> arguments(*argv, *argv + *argc);
  arguments.push_back(prefix.data());
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Game game;
  game.enter();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find("\n%%\n");
  test::writeFile("text", input.substr(0, split));
  std::vector<ReplayStep> steps;
  std::string error;
  if (split == std::string::npos || !parseReplay(input.substr(split + 4), "r", steps, error))
    parseReplay(walk, "walk", steps, error);

  startHeadless(game.dir.path());
  int64_t waited = 0;
  for (const ReplayStep& step : steps) {
    switch (step.kind) {
      case ReplayStep::Kind::key: headlessKey(static_cast<int>(step.a)); break;
      case ReplayStep::Kind::click: headlessClick(static_cast<int>(step.a), static_cast<int>(step.b)); break;
      case ReplayStep::Kind::move: headlessMove(static_cast<int>(step.a), static_cast<int>(step.b)); break;
      case ReplayStep::Kind::command: headlessCommand(static_cast<int>(step.a)); break;
      case ReplayStep::Kind::wait: {
        const int64_t ms = std::min(step.a, virtualTimeLimit - waited);
        waited += ms;
        headlessWait(static_cast<uint32_t>(ms));
        break;
      }
      case ReplayStep::Kind::snapshot: {
        Surface* picture = headlessPicture();
        check(picture != nullptr);
        destroySurface(picture);
        break;
      }
      case ReplayStep::Kind::state: check(headlessState().is_object()); break;
      case ReplayStep::Kind::wheel: headlessWheel(static_cast<int>(step.a)); break;
      case ReplayStep::Kind::middle: headlessMiddle(static_cast<int>(step.a), static_cast<int>(step.b)); break;
      case ReplayStep::Kind::hold: headlessCtrl(true); break;
      case ReplayStep::Kind::release: headlessCtrl(false); break;
      case ReplayStep::Kind::pad: headlessPad(static_cast<PadButton>(step.a), static_cast<int>(step.b)); break;
      case ReplayStep::Kind::slot: headlessSlot(step.b == 1, static_cast<int>(step.a)); break;
    }
  }
  finishHeadless();
  game.leave();
  return 0;
}
