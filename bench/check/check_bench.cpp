// harlo --check on a 10 MB script. Read as a ratio within one run:
// CheckGame/10MB against OpenScript/10MB, the player's own start on the same
// game (reading and decoding the script and indexing its labels), so the
// figure says how many starts of the player one check costs. The script is
// made of what games are made of: labels, commands naming pictures, faces and
// sounds, Shift-JIS messages, choices with conditions, flags and jumps, with an
// unknown command now and then so that findings are made and kept too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "check/game_check.h"
#include "script/script_source.h"

namespace {

using namespace harlo;

// "あいうえおかきくけこ" in Shift-JIS: ten double-byte characters.
const std::string kana = "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1";

std::vector<uint8_t> picture() {
  std::vector<uint8_t> bmp(54 + 4 * 2 * 3 + 0, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[18] = 4;
  bmp[22] = 2;
  bmp[26] = 1;
  bmp[28] = 24;
  return bmp;
}

std::string script(size_t bytes) {
  std::string text;
  for (int block = 0; text.size() < bytes; ++block) {
    const std::string here = "L" + std::to_string(block), next = "L" + std::to_string(block + 1);
    text += "#label " + here + "\n#back sky\n#charl mio\n#face smile\n#wave ding\n";
    text += "@" + kana + "\n" + kana + kana.substr(0, 16) + "\n.\n";
    text += "!\n" + kana + "," + next + "\n" + kana + "(1=0)," + here + "\n!\n";
    text += "#flag 1+1\n#flagjamp 1>3," + next + "\n";
    if (block % 500 == 0) text += "#bak sky\n";
  }
  return text;
}

// A game folder of its own, made once; the benchmarks run inside it.
struct Game {
  std::string folder;
  Game() {
    folder = (std::filesystem::temp_directory_path() / ("harlo-check-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string text = script(size_t{10} << 20);
    FILE* out = std::fopen((folder + "/text").c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    writeArchive(folder + "/ga", {{"sky", picture()}, {"mio", picture()}, {"wmio", picture()}});
    writeArchive(folder + "/fa", {{"smile", picture()}});
    const std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                       16,  0,   0,   0,   1,  0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0,
                                       1,   0,   8,   0,   'd', 'a', 't', 'a', 4, 0, 0, 0, 128, 128, 128, 128};
    writeArchive(folder + "/wa", {{"ding", wave}});
    if (chdir(folder.c_str()) != 0) std::abort();
  }
  ~Game() {
    if (chdir("/") == 0) std::filesystem::remove_all(folder);
  }
};

Game& game() {
  static Game instance;
  return instance;
}

void OpenScript(benchmark::State& state) {
  game();
  for (auto _ : state) {
    benchmark::DoNotOptimize(startScriptEngine());
    closeScript();
  }
}
BENCHMARK(OpenScript)->Name("OpenScript/10MB")->Unit(benchmark::kMillisecond);

void CheckGame(benchmark::State& state) {
  game();
  size_t findings = 0;
  for (auto _ : state) findings = checkGame("game").diagnostics.size();
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(CheckGame)->Name("CheckGame/10MB")->Unit(benchmark::kMillisecond);

}  // namespace
