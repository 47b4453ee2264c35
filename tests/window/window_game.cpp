// Writes the window's fixture game into a folder:
//   harlo_window_game DIR [--no-music] [--no-characters] [--no-fades] [--choice]
// The picture game of the window's tests: blinking characters, alpha fades
// between scenes and a looping MIDI piece, each of which can be left out (a
// game without characters shows the same picture at every moment, for
// screenshots compared across runs).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/qt/window_games.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: harlo_window_game DIR [--no-music] [--no-characters] [--no-fades] [--choice]\n");
    return 2;
  }
  harlo::test::PictureGameOptions options;
  options.music = true;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-music") == 0) {
      options.music = false;
    } else if (std::strcmp(argv[i], "--no-characters") == 0) {
      options.characters = false;
    } else if (std::strcmp(argv[i], "--no-fades") == 0) {
      options.fades = false;
    } else if (std::strcmp(argv[i], "--choice") == 0) {
      options.choice = true;
    } else {
      std::fprintf(stderr, "harlo_window_game: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "harlo_window_game: cannot enter %s\n", argv[1]);
    return 2;
  }
  harlo::test::writePictureGame(options);
  return 0;
}
