// Writes the window benchmark's fixture game into a folder:
//   window_bench_game DIR [--no-music]
// The picture game of the window's tests: blinking characters, alpha fades
// between scenes and, unless --no-music, a looping MIDI piece.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/qt/window_games.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_bench_game DIR [--no-music]\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "window_bench_game: cannot enter %s\n", argv[1]);
    return 2;
  }
  harlo::test::PictureGameOptions options;
  options.music = !(argc > 2 && std::strcmp(argv[2], "--no-music") == 0);
  harlo::test::writePictureGame(options);
  return 0;
}
