// Writes the demo game's pictures, sounds and music into a folder:
//   demo_assets OUT
// makes OUT/ga (pictures), OUT/fa (face portraits) and OUT/wa (waves and MIDI),
// one file per archive member, named as the script names them. The output is
// the same, byte for byte, in every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art.h"
#include "audio.h"

namespace {

using harlo::demo::Expression;
using harlo::demo::Who;

bool writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

struct Character {
  const char* name;
  Who who;
  Expression expression;
};

const Character characters[] = {
    {"mio", Who::mio, Expression::normal},   {"mio_smile", Who::mio, Expression::smile},
    {"mio_sad", Who::mio, Expression::sad},  {"sora", Who::sora, Expression::normal},
    {"sora_smile", Who::sora, Expression::smile}, {"sora_sad", Who::sora, Expression::sad},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_assets OUTPUT_FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = argv[1];
  const fs::path pictures = root / "ga", faces = root / "fa", sounds = root / "wa";
  std::error_code error;
  for (const auto& folder : {pictures, faces, sounds}) fs::create_directories(folder, error);
  bool ok = true;
  auto put = [&](const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!writeBytes(folder / name, bytes)) {
      std::fprintf(stderr, "demo_assets: cannot write %s\n", (folder / name).string().c_str());
      ok = false;
    }
  };
  using namespace harlo::demo;
  put(pictures, "frame", bmpFile(drawFrame()));
  for (const auto& name : backgroundNames()) put(pictures, name, bmpFile(drawBackground(name)));
  for (const Character& c : characters) {
    put(pictures, c.name, bmpFile(drawCharacter(c.who, c.expression)));
    // The wink picture: the same character with both eyes shut.
    put(pictures, std::string("w") + c.name, bmpFile(drawCharacter(c.who, c.expression, {true, true})));
    put(faces, c.name, bmpFile(drawFace(c.who, c.expression)));
  }
  // Sora's playful wink with one eye, used as a wink picture of its own.
  put(pictures, "wsora_wink", bmpFile(drawCharacter(Who::sora, Expression::smile, {true, false})));
  for (const auto& file : makeSounds()) put(sounds, file.name, file.bytes);
  for (const auto& file : makeMusic()) put(sounds, file.name, file.bytes);
  return ok ? 0 : 1;
}
