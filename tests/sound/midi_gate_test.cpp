// The gates every MIDI file passes before a player gets it: the structure reader,
// then the synthesizer's trial in the checker program with a deadline; and the
// verdicts remembered for pieces asked for again.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/midi_check.h"
#include "platform/audio/midi_trial.h"
#include "platform/audio/music_synth.h"
#include "platform/core/midi_file.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::Bytes;

constexpr int rate = 44100;

// The 151-byte file that froze the player: "MThd" with division 1, a chunk
// "MT'k" of 8 bytes, then 0xFF bytes and a note. The synthesizer's parser walks
// its chunk lengths backwards for ever.
Bytes hangingFile() {
  Bytes bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 1, 'M', 'T', '\'', 'k', 0, 0, 0, 8, 0};
  bytes.insert(bytes.end(), 121, 0xFF);
  bytes.insert(bytes.end(), {0x90, 0x3C, 0x64, 0x01, 0xFF, 0x2F, 0x00});
  return bytes;
}

// Loads a file into the library and starts it looping; its handle, 0 when the
// load is refused.
uint32_t startLooping(const char* fileName) {
  MidiLibrary& library = midiLibrary();
  uint32_t handle = 0;
  library.configure(10, -1);
  if (!library.load(&handle, fileName)) return 0;
  library.prepare(handle);
  library.locate(handle, 0, 0);
  library.start(handle, PieceRun::play);
  return handle;
}

// A running checker, ready; its process id.
int readyChecker() {
  std::string why;
  EXPECT_TRUE(midiChecksAvailable(why)) << why;
  return midiCheckerProcessId();
}

// The process has ended and been reaped (a zombie would still take signals).
bool reaped(int pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class MidiGate : public ::testing::Test {
 protected:
  void TearDown() override { useRecordingAudio(); }
  test::TempGameDir dir_;
};

// A trial would find the checker ended and start another: the checker is ended
// beforehand, and stays the one that ended.
TEST_F(MidiGate, TheHangingFileIsRefusedBeforeTheSynthesizerSeesIt) {
  const Bytes bytes = hangingFile();
  ASSERT_EQ(bytes.size(), 151u);
  EXPECT_EQ(readMidiFile(bytes.data(), bytes.size()).fault, MidiFault::notATrack);
  const int checker = readyChecker();
  test::killAndAwaitEnd(checker);
  EXPECT_FALSE(midiAccepted(bytes.data(), bytes.size()));
  EXPECT_EQ(midiCheckerProcessId(), checker);  // no trial
}

// Given to the trial directly, the hanging file keeps the synthesizer busy in
// the checker: the checker is killed at the deadline and reaped, and the file
// counts as unplayable. The next trial starts a new checker, a program of its
// own rather than a copy of this process.
TEST_F(MidiGate, ATrialThatDoesNotAnswerInTimeIsStopped) {
  const Bytes bytes = hangingFile();
  const int checker = readyChecker();
  ASSERT_GT(checker, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(midiPlayableWithin(bytes.data(), bytes.size(), 300));
  const double took = secondsSince(start);
  EXPECT_GE(took, 0.29);
  EXPECT_LT(took, 5.0);  // generous: the kill and the reaping take a moment
  EXPECT_TRUE(reaped(checker));
  EXPECT_EQ(midiCheckerProcessId(), -1);

  const Bytes good = test::makeMidi({{0, 100, 60}});
  EXPECT_TRUE(midiPlayableWithin(good.data(), good.size(), kMidiTrialDeadlineMs));
  const int next = midiCheckerProcessId();
  ASSERT_GT(next, 0);
  EXPECT_NE(next, checker);
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(next) + "/exe").filename(), "harlo-midi-check");
}

// A piece asked for again gets its verdict without a trial: with the checker
// ended meanwhile, the same bytes are accepted and the ended checker is not even
// noticed. A piece one byte apart is tried: the ended checker is reaped and a
// new one tries it.
TEST_F(MidiGate, APieceAskedForAgainIsNotTriedAgain) {
  Bytes piece = test::makeMidi({{0, 77, 99}, {40, 77, 98}});
  EXPECT_TRUE(midiAccepted(piece.data(), piece.size()));
  const int checker = midiCheckerProcessId();
  ASSERT_GT(checker, 0);
  test::killAndAwaitEnd(checker);
  EXPECT_TRUE(midiAccepted(piece.data(), piece.size()));
  EXPECT_EQ(midiCheckerProcessId(), checker);

  const auto velocity = std::find(piece.begin() + 22, piece.end(), 0x90) + 2;
  ASSERT_LT(velocity, piece.end());
  *velocity ^= 1;
  EXPECT_TRUE(midiAccepted(piece.data(), piece.size()));
  EXPECT_TRUE(reaped(checker));
  EXPECT_GT(midiCheckerProcessId(), 0);
  EXPECT_NE(midiCheckerProcessId(), checker);
}

// The corpus decides what the gates may refuse: every file that the
// synthesizer's own trial (the whole check before the gates) accepts is accepted
// by both gates, loads into the library and sounds as it did.
TEST_F(MidiGate, EveryCorpusPieceThatPlayedStillPlays) {
  const std::string corpus = test::corpusDir("midi");
  if (corpus.empty()) GTEST_SKIP() << "no MIDI corpus";
  const std::string soundFont = test::pinnedSoundFont();
  if (soundFont.empty()) GTEST_SKIP() << "TimGM6mb SoundFont not installed";
  ASSERT_TRUE(useOfflineMusic(soundFont));
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  int played = 0, sounded = 0, refused = 0;
  for (const auto& path : files) {
    const Bytes bytes = test::readFileBytes(path.string());
    const std::string name = path.filename().string();
    if (!midiPlayable(bytes.data(), bytes.size())) {
      // Refused before as well; the gates agree.
      EXPECT_FALSE(midiAccepted(bytes.data(), bytes.size())) << name;
      ++refused;
      continue;
    }
    ++played;
    EXPECT_EQ(readMidiFile(bytes.data(), bytes.size()).fault, MidiFault::none)
        << name << ": " << midiFaultName(readMidiFile(bytes.data(), bytes.size()).fault);
    const uint32_t handle = startLooping(path.c_str());
    ASSERT_NE(handle, 0u) << name;
    std::vector<int16_t> out(static_cast<size_t>(3 * 43 * 1024) * 2);  // 3 s in whole blocks
    for (size_t done = 0; done < out.size(); done += 2 * 1024) renderMusic(out.data() + done, 1024);
    const auto peaks = test::windowPeaks(out, rate / 10);
    if (*std::max_element(peaks.begin(), peaks.end()) > 300) ++sounded;
    midiLibrary().halt();
    midiLibrary().release(handle);
  }
  EXPECT_GE(played, 45);
  EXPECT_GE(sounded, 40);
  EXPECT_GE(refused, 20);
}

// A piece can pass every gate and still pack a flood of events into one tick,
// which its loop sends again every few milliseconds: rendering stays bounded
// (the piece is cut), and an ordinary piece on the same synthesizer plays on.
TEST_F(MidiGate, AFloodOfEventsIsCutInsteadOfHoldingTheRender) {
  ASSERT_TRUE(useOfflineMusic(""));
  Bytes events;
  for (int i = 0; i < 100000; ++i) events.insert(events.end(), {0x00, 0x90, static_cast<uint8_t>(i % 128), 100});
  events.insert(events.end(), {0x01, 0xFF, 0x2F, 0x00});  // the piece lasts one tick
  Bytes flood = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  for (int shift = 24; shift >= 0; shift -= 8) flood.push_back(static_cast<uint8_t>(events.size() >> shift));
  flood.insert(flood.end(), events.begin(), events.end());
  ASSERT_EQ(readMidiFile(flood.data(), flood.size()).fault, MidiFault::none);
  test::writeFile("flood.mid", flood);
  uint32_t handle = startLooping("flood.mid");
  ASSERT_NE(handle, 0u);
  std::vector<int16_t> block(2 * 1024);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 44; ++i) renderMusic(block.data(), 1024);  // a second
  // Without the cut this second takes minutes: every 5 ms the loop sends the
  // hundred thousand notes again.
  EXPECT_LT(secondsSince(start), 10.0);
  for (int i = 0; i < 200; ++i) renderMusic(block.data(), 1024);  // the released notes die away
  EXPECT_TRUE(musicSilent());
  midiLibrary().release(handle);

  test::writeFile("piece.mid", test::makeMidi({{0, 960, 60}}, 960));
  handle = startLooping("piece.mid");
  ASSERT_NE(handle, 0u);
  for (int i = 0; i < 44; ++i) renderMusic(block.data(), 1024);
  EXPECT_FALSE(musicSilent());
  midiLibrary().halt();
  midiLibrary().release(handle);
}

}  // namespace
}  // namespace harlo
