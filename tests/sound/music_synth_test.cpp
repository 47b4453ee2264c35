// The music synthesizer rendered to a buffer: what the library layer and the
// sequencer really sound like, with no device.
#include "platform/audio/music_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/midi_trial.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::Bytes;
using test::MidiNote;

constexpr int rate = 44100;
constexpr int window = rate / 50;  // 20 ms

std::vector<int16_t> render(double seconds) {
  std::vector<int16_t> out(static_cast<size_t>(seconds * rate) * 2);
  for (size_t done = 0; done < out.size(); done += 2 * 512) {
    const int frames = static_cast<int>(std::min<size_t>(512, (out.size() - done) / 2));
    renderMusic(out.data() + done, frames);
  }
  return out;
}

std::vector<uint32_t> drainEnds() {
  std::vector<uint32_t> ends;
  uint32_t g = 0;
  while (takePieceEnd(&g)) ends.push_back(g);
  return ends;
}

uint64_t fnv1a(const std::vector<int16_t>& samples) {
  uint64_t h = 1469598103934665603ull;
  for (int16_t s : samples) {
    for (int k = 0; k < 2; ++k) {
      h ^= static_cast<uint8_t>(static_cast<uint16_t>(s) >> (8 * k));
      h *= 1099511628211ull;
    }
  }
  return h;
}

// A 1-second piece: a C major chord held from start to end.
Bytes chordPiece() { return test::makeMidi({{0, 960, 60}, {0, 960, 64}, {0, 960, 67}}, 960); }

class MusicSynthTest : public ::testing::Test {
 protected:
  // With the pinned SoundFont, or a silent synthesizer when it is absent and the
  // test only needs timing.
  void open(bool needSound) {
    const std::string soundFont = test::pinnedSoundFont();
    if (needSound && soundFont.empty()) GTEST_SKIP() << "TimGM6mb SoundFont not installed";
    ASSERT_TRUE(useOfflineMusic(soundFont));
    drainEnds();
  }
  void TearDown() override {
    useRecordingAudio();
    drainEnds();
  }
  uint32_t startLibrary(const Bytes& piece) {
    test::writeFile("piece.mid", piece);
    MidiLibrary& library = midiLibrary();
    uint32_t handle = 0;
    library.configure(10, -1);
    EXPECT_TRUE(library.load(&handle, "piece.mid"));
    library.prepare(handle);
    library.locate(handle, 0, 0);
    library.start(handle, PieceRun::play);
    return handle;
  }
  int32_t openSequencer(const Bytes& piece) {
    test::writeFile("piece.mid", piece);
    int32_t device = 0;
    EXPECT_TRUE(sequencer().open("piece.mid", &device));
    return device;
  }
  test::TempGameDir dir;
};

TEST_F(MusicSynthTest, LibraryRenderIsBitExactForThePinnedSoundFont) {
  open(true);
  startLibrary(chordPiece());
  const auto out = render(1.5);
  EXPECT_GT(*std::max_element(out.begin(), out.end()), 1000);
  EXPECT_EQ(fnv1a(out), 18091235452049145303ull) << std::hex << fnv1a(out);
}

TEST_F(MusicSynthTest, LibraryLoopsThePieceWithoutAGap) {
  open(true);
  startLibrary(chordPiece());
  const auto peaks = test::windowPeaks(render(3.5), window);
  // From the first window on, every window of three and a half loops sounds.
  for (size_t i = 1; i < peaks.size(); ++i) EXPECT_GT(peaks[i], 300) << "window " << i;
  EXPECT_TRUE(drainEnds().empty());
}

TEST_F(MusicSynthTest, SequencerPlaysOnceAndPostsItsEndOnce) {
  open(false);
  const int32_t device = openSequencer(chordPiece());
  ASSERT_TRUE(sequencer().play(device, 5));
  // The end is posted when the last tick is reached, not when the voices die.
  render(0.9);
  EXPECT_TRUE(drainEnds().empty());
  render(0.2);
  EXPECT_EQ(drainEnds(), std::vector<uint32_t>{5});
  render(3);
  EXPECT_TRUE(drainEnds().empty());
  // Playing again starts from the beginning and posts the new generation.
  ASSERT_TRUE(sequencer().play(device, 6));
  render(1.1);
  EXPECT_EQ(drainEnds(), std::vector<uint32_t>{6});
}

TEST_F(MusicSynthTest, SequencerFallsSilentAfterThePiece) {
  open(true);
  const int32_t device = openSequencer(chordPiece());
  ASSERT_TRUE(sequencer().play(device, 1));
  const auto peaks = test::windowPeaks(render(5), window);
  EXPECT_GT(peaks[10], 1000);
  EXPECT_LT(peaks.back(), 50);
}

TEST_F(MusicSynthTest, ReplacedOrClosedPlaysPostNoEnd) {
  open(false);
  const int32_t device = openSequencer(chordPiece());
  ASSERT_TRUE(sequencer().play(device, 1));
  render(0.5);
  ASSERT_TRUE(sequencer().play(device, 2));  // replaces play 1 without notice
  render(1.2);
  EXPECT_EQ(drainEnds(), std::vector<uint32_t>{2});

  ASSERT_TRUE(sequencer().play(device, 3));
  render(0.5);
  sequencer().close(device);
  render(1.0);
  EXPECT_TRUE(drainEnds().empty());
  EXPECT_FALSE(sequencer().play(device, 4));  // closed
}

TEST_F(MusicSynthTest, HaltSilencesTheLibrary) {
  open(true);
  const uint32_t handle = startLibrary(chordPiece());
  const auto before = test::windowPeaks(render(0.5), window);
  EXPECT_GT(before.back(), 1000);
  midiLibrary().halt();
  midiLibrary().release(handle);
  EXPECT_EQ(midiLibrary().status(), LibraryStatus::idle);
  const auto after = test::windowPeaks(render(0.5), window);
  EXPECT_LT(after[1], before.back() / 10);
  EXPECT_LT(after.back(), 50);
}

// Files FluidSynth accepts when added, but that must never reach a player.
TEST_F(MusicSynthTest, FilesThatDoNotPlayAreRefused) {
  open(false);
  const Bytes valid = test::makeMidi({{0, 100, 60}});
  const Bytes header(valid.begin(), valid.begin() + 14);
  Bytes zeroTicks = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                     'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00};
  Bytes cut(valid.begin(), valid.end() - 6);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"zero-length", {}}, {"text", test::toBytes("not a MIDI file")}, {"header only", header},
      {"no ticks", zeroTicks}, {"cut off", cut}};
  for (const auto& [what, bytes] : cases) {
    EXPECT_FALSE(midiPlayable(bytes.data(), bytes.size())) << what;
    test::writeFile("bad.mid", bytes);
    uint32_t handle = 77;
    int32_t device = 77;
    EXPECT_FALSE(midiLibrary().load(&handle, "bad.mid")) << what;
    EXPECT_EQ(handle, 77u) << what;
    EXPECT_FALSE(sequencer().open("bad.mid", &device)) << what;
  }
  EXPECT_TRUE(midiPlayable(valid.data(), valid.size()));
  uint32_t handle = 0;
  EXPECT_FALSE(midiLibrary().load(&handle, "missing.mid"));
}

// Under the sanitizers this finds a player deleted while the synthesizer runs it.
// Every round a piece not checked before, so each load runs the MIDI check's
// trial while the audio thread renders (and allocates, and holds its locks).
TEST_F(MusicSynthTest, PlayersChangeSafelyWhileTheAudioThreadRenders) {
  open(false);
  // Stopped and joined however the test leaves.
  std::jthread audio([](std::stop_token stop) {
    std::vector<int16_t> block(2 * 256);
    while (!stop.stop_requested()) {
      renderMusic(block.data(), 256);
      // A device asks for the next block only after playing this one.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  for (int i = 0; i < 200; ++i) {
    test::writeFile("piece.mid", test::makeMidi({{0, 20, 40 + i % 40}, {10, 20, 64}}, 30));
    uint32_t handle = 0;
    midiLibrary().configure(10, -1);
    ASSERT_TRUE(midiLibrary().load(&handle, "piece.mid")) << i;
    midiLibrary().prepare(handle);
    midiLibrary().start(handle, PieceRun::play);
    int32_t device = 0;
    ASSERT_TRUE(sequencer().open("piece.mid", &device)) << i;
    sequencer().play(device, static_cast<uint32_t>(i));
    std::this_thread::yield();
    midiLibrary().halt();
    midiLibrary().release(handle);
    sequencer().close(device);
  }
}

TEST(PieceEnd, GoesToTheHookOrElseToTheQueue) {
  static std::vector<uint32_t> hooked;
  hooked.clear();
  setPieceEndHook([](uint32_t g) { hooked.push_back(g); });
  postPieceEnd(3);
  setPieceEndHook(nullptr);
  postPieceEnd(4);
  postPieceEnd(5);
  EXPECT_EQ(hooked, std::vector<uint32_t>{3});
  EXPECT_EQ(drainEnds(), (std::vector<uint32_t>{4, 5}));
}

}  // namespace
}  // namespace harlo
