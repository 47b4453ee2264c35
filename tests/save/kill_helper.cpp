// The subject of the kill test: in the game folder DIR it starts as the player
// does (the save location is chosen, which clears what an interrupted write
// left), then writes "sag" and saves slot 1 over and over, each round with all
// flags set to the round's number (counted on from FIRST, modulo 128), until it
// is killed. It writes "ready" on standard output before the first round.
//   kill_helper DIR FIRST    kill_helper DIR --start (only starts)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/save_location.h"
#include "save/save_slots.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "tests/save/kill_helper.h"

int main(int argc, char** argv) {
  using namespace harlo;
  if (argc < 3 || ::chdir(argv[1]) != 0) return 2;
  chooseSaveLocation("");
  if (std::strcmp(argv[2], "--start") == 0) return 0;
  startKillHelperScene();
  std::puts("ready");
  std::fflush(stdout);
  for (unsigned round = static_cast<unsigned>(std::atoi(argv[2]));; ++round) {
    std::memset(flagArray().flags, static_cast<int>(round % 128), sizeof flagArray().flags);
    writePersistentBlock();
    saveSlot(1);
  }
}
