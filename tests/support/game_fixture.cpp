/*
 * Gives a test a throwaway working directory and builds files in it byte by byte. Names passed to
 * the writers and readers are opened as given, so a relative one lands in the folder that
 * TempGameDir made current; that folder is state of the whole process, and the fixture must exist
 * before such a write. The BMP, WAVE and MIDI builders only return bytes, which callers pass to
 * writeFile or put in an archive member. Failed writes and conversions throw, while a file that
 * cannot be read yields empty contents.
 */
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace harlo::test {

TempGameDir::TempGameDir() {
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd)) previous_ = cwd;
  // mkdtemp overwrites the six X's in place, so after the call this string holds the real folder
  // name.
  std::string pattern = (std::filesystem::temp_directory_path() / "harlo-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (::chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

TempGameDir::~TempGameDir() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
    // Nothing sensible to do in a destructor; the next fixture sets its own.
  }
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

void writeFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one check covers it too.
  if (!out) throw std::runtime_error("cannot write " + name);
}

void writeFile(const std::string& name, const std::string& text) { writeFile(name, toBytes(text)); }

Bytes readFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& name) {
  // symlink_status does not follow links, so a dangling link counts as existing. A lookup that
  // fails for a reason other than absence also gives true.
  std::error_code ignored;
  return std::filesystem::symlink_status(name, ignored).type() != std::filesystem::file_type::not_found;
}

Bytes complement(const Bytes& plain) {
  Bytes out(plain.size());
  // Applying this twice restores the input: 65 becomes 190, and 190 becomes 65.
  for (size_t i = 0; i < plain.size(); ++i) out[i] = static_cast<uint8_t>(255 - plain[i]);
  return out;
}

void writeScript(const std::string& plain, bool complemented) {
  if (complemented)
    writeFile("ta", complement(toBytes(plain)));
  else
    writeFile("text", plain);
}

Bytes makeBmp(int w, int h, const std::function<Rgb(int x, int y)>& colour) {
  // BMP rows end on a four-byte boundary. For w = 3 a row has 9 bytes and needs 3 more; for w = 4
  // it has 12, and the outer % 4 turns the 4 into 0.
  const int padding = (4 - (w * 3) % 4) % 4;
  const uint32_t imageSize = static_cast<uint32_t>((w * 3 + padding) * h);
  Bytes out(54, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  // For a 3 x 2 picture the pixels take 2 rows of 12 bytes, so the file size stored here is 54 +
  // 24 = 78.
  put32(2, 54 + imageSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  out[26] = 1;
  out[28] = 24;
  put32(34, imageSize);
  // A positive height in the header means the bottom row comes first, hence the countdown; colour
  // still receives y counted from the top.
  for (int row = h - 1; row >= 0; --row) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = colour(x, row);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    out.insert(out.end(), static_cast<size_t>(padding), 0);
  }
  return out;
}

Bytes makeBmp(int w, int h, Rgb fill) {
  return makeBmp(w, h, [fill](int, int) { return fill; });
}

namespace {

// Little-endian, low byte first; bits above the sixteenth are dropped.
void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Copies exactly four characters without a terminator, so shorter tags carry a space, as "fmt "
// does.
void text(Bytes& out, const char* four) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
}

}  // namespace

Bytes tinyWave() {
  // 8-bit mono PCM at 11025 Hz, 100 samples of silence.
  Bytes out;
  text(out, "RIFF");
  // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data chunk's
  // header and 100 samples.
  put32(out, 36 + 100);
  text(out, "WAVE");
  text(out, "fmt ");
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, 11025);
  put32(out, 11025);
  put16(out, 1);
  put16(out, 8);
  text(out, "data");
  put32(out, 100);
  // Eight-bit PCM is unsigned, so silence is the midpoint 128, not 0.
  out.insert(out.end(), 100, 128);
  return out;
}

Bytes tinyMidi() {
  // Type 0, 96 ticks a quarter: one note of a quarter, then the end of track.
  return {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,    0,    1,    0,    96,   'M',  'T',
          'r',  'k',  0,    0,    0,    12,   0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF,
          0x2F, 0x00};
}

void writeTestArchive(const std::string& name, const std::vector<ArchiveMember>& files) {
  if (!writeArchive(name, files)) throw std::runtime_error("cannot write archive " + name);
}

std::string corpusDir(const std::string& sub) {
  std::filesystem::path dir = std::filesystem::path(HARLO_CORPUS_DIR) / sub;
  std::error_code ignored;
  return std::filesystem::is_directory(dir, ignored) ? dir.string() : std::string();
}

std::string sourceRoot() { return HARLO_SOURCE_ROOT; }

std::string sourceText(const std::string& path) {
  std::ifstream in(sourceRoot() + "/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string shiftJis(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 in iconv");
  // CP932 needs at most two bytes per character and UTF-8 at least one, so twice the input length
  // always suffices.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* to = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &in, &inLeft, &to, &outLeft);
  // Closed before the result is checked, so the throw below does not leak the descriptor.
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("text does not convert to CP932");
  // Drops the unused tail: one kana of 3 UTF-8 bytes gets a buffer of 10, leaves 8 unused and ends
  // up 2 long.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace harlo::test
