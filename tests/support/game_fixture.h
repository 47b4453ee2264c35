#pragma once
// Fixture games for tests: a temporary game folder that is the working directory
// while it lives, and writers for scripts, bitmaps and archives.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_writer.h"

namespace harlo::test {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, made the working directory
// for the fixture's life; the old working directory and the folder's removal
// come back on destruction.
class TempGameDir {
 public:
  TempGameDir();
  ~TempGameDir();
  TempGameDir(const TempGameDir&) = delete;
  TempGameDir& operator=(const TempGameDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

Bytes toBytes(const std::string& text);
void writeFile(const std::string& name, const Bytes& bytes);
void writeFile(const std::string& name, const std::string& text);
Bytes readFileBytes(const std::string& name);
bool fileExists(const std::string& name);

// Writes a plain script as "text", or complemented as "ta".
void writeScript(const std::string& plain, bool complemented = false);
// The complemented form of a plain script (every byte 255 - b).
Bytes complement(const Bytes& plain);

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
// A 24-bit bottom-up BMP file of w x h whose pixel (x, y) (y from the top) is
// colour(x, y).
Bytes makeBmp(int w, int h, const std::function<Rgb(int x, int y)>& colour);
Bytes makeBmp(int w, int h, Rgb fill);

// The bytes of a tiny sound of each kind the player plays: a WAVE file of 100
// samples and a MIDI file of one note.
Bytes tinyWave();
Bytes tinyMidi();

// Writes an archive of gzip members into the working directory.
void writeTestArchive(const std::string& name, const std::vector<ArchiveMember>& files);

// The folder of outside test files, or "" when it is absent (tests skip then).
std::string corpusDir(const std::string& sub = "");
// The source tree's root.
std::string sourceRoot();
// The text of a file of the source tree (`path` from its root), "" when it
// cannot be read.
std::string sourceText(const std::string& path);

// UTF-8 to Shift-JIS (CP932), for fixture texts written in UTF-8 in test code.
std::string shiftJis(const std::string& utf8);

}  // namespace harlo::test
