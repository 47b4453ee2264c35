// The engine's music through the real synthesizer, rendered to a buffer.
#include <filesystem>

#include "platform/audio/audio_system.h"
#include "platform/audio/midi_trial.h"
#include "platform/audio/music_synth.h"
#include "platform/audio/volume.h"
#include "tests/sound/sound_engine_fixture.h"

namespace harlo::test {
namespace {

constexpr int rate = 44100;

class MusicRenderTest : public SoundEngineTest {
 protected:
  void openSynth(bool needSound) {
    const std::string soundFont = pinnedSoundFont();
    if (needSound && soundFont.empty()) GTEST_SKIP() << "TimGM6mb SoundFont not installed";
    ASSERT_TRUE(useOfflineMusic(soundFont));
  }
  // Renders like an audio thread, handing the ends to the engine between blocks
  // as a host's GUI thread would.
  static std::vector<int16_t> render(double seconds) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * rate) * 2);
    for (size_t done = 0; done < out.size(); done += 2 * 1024) {
      renderMusic(out.data() + done, static_cast<int>(std::min<size_t>(1024, (out.size() - done) / 2)));
      deliverMidiEnds();
    }
    return out;
  }
  static void play(const char* name) {
    midiCommand(name);
    dispatchSound();
  }
};

TEST_F(MusicRenderTest, RestartingThePlayingPieceStartsItFromTheBeginning) {
  openSynth(true);
  // A note at the start, a second and a quarter of rest, a note at 1.5 s.
  soundArchive({{"bgm", makeMidi({{0, 240, 60}, {1440, 240, 64}}, 1920)}});
  for (MidiBackend backend : {MidiBackend::library, MidiBackend::sequencer}) {
    selectMidiBackend(backend);
    play("bgm");
    const int number = static_cast<int>(backend);
    EXPECT_GT(windowPeaks(render(0.2), rate / 20)[1], 1000) << "back-end " << number;
    const auto rest = windowPeaks(render(0.8), rate / 20);
    EXPECT_LT(rest.back(), 300) << "back-end " << number;
    // Only the beginning sounds at this point of the piece.
    play("bgm");
    EXPECT_GT(windowPeaks(render(0.2), rate / 20)[1], 1000) << "back-end " << number;
  }
}

TEST_F(MusicRenderTest, SequencerPieceLoopsThroughItsEnds) {
  openSynth(true);
  soundArchive({{"bgm", makeMidi({{0, 960, 60}, {0, 960, 64}}, 960)}});
  selectMidiBackend(MidiBackend::sequencer);
  play("bgm");
  const auto peaks = windowPeaks(render(3.5), rate / 10);
  // Each end restarts the piece: sound in every tenth of a second.
  for (size_t i = 0; i < peaks.size(); ++i) EXPECT_GT(peaks[i], 500) << "at " << i * 0.1 << " s";
  // Stopped, the next end (if any) restarts nothing.
  play("stop");
  const auto after = windowPeaks(render(2.0), rate / 10);
  EXPECT_LT(after.back(), 50);
}

TEST_F(MusicRenderTest, CorpusPiecesPlayOrLeaveSilenceOnBothBackends) {
  openSynth(false);
  const std::string corpus = corpusDir("midi");
  if (corpus.empty()) GTEST_SKIP() << "no MIDI corpus";
  std::vector<ArchiveMember> members;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    members.push_back({entry.path().filename().string(), readFileBytes(entry.path().string())});
  }
  soundArchive(members);
  int played = 0;
  for (const ArchiveMember& m : members) {
    const bool playable = midiPlayable(m.bytes.data(), m.bytes.size());
    played += playable;
    for (MidiBackend backend : {MidiBackend::library, MidiBackend::sequencer}) {
      selectMidiBackend(backend);
      play(m.name.c_str());
      EXPECT_EQ(midiPlayer().midiPlaying, playable ? 1 : 0) << m.name;
      render(0.2);  // returns: nothing spins in the synthesizer
    }
  }
  EXPECT_GT(played, 30);
}

// The player's volume on a piece that is already playing: the same piece
// rendered twice from its start, the second time with the volume changed part
// of the way in, is scaled from that point on; muted it is silent, and
// unmuted it comes back at the volume it had.
TEST_F(MusicRenderTest, PlayerVolumeScalesThePieceAtOnce) {
  openSynth(true);
  // A note every quarter second, so that the level stays up.
  std::vector<MidiNote> notes;
  for (int i = 0; i < 12; ++i) notes.push_back({i * 240, 240, 60 + (i % 5) * 2});
  soundArchive({{"bgm", makeMidi(notes)}});
  selectMidiBackend(MidiBackend::library);
  // The first play loads the instrument's samples.
  play("bgm");
  render(0.5);
  play("bgm");
  const std::vector<int16_t> full = render(1.2);
  play("bgm");
  std::vector<int16_t> changed = render(0.4);
  setAudioVolumes({50, 100, false});
  const std::vector<int16_t> half = render(0.4);
  setAudioVolumes({50, 100, true});
  const std::vector<int16_t> muted = render(0.2);
  setAudioVolumes({50, 100, false});
  const std::vector<int16_t> back = render(0.2);
  setAudioVolumes({});
  changed.insert(changed.end(), half.begin(), half.end());
  changed.insert(changed.end(), muted.begin(), muted.end());
  changed.insert(changed.end(), back.begin(), back.end());
  ASSERT_EQ(changed.size(), full.size());

  const auto fullPeaks = windowPeaks(full, rate / 10);
  const auto changedPeaks = windowPeaks(changed, rate / 10);
  for (size_t i = 0; i < fullPeaks.size(); ++i) {
    ASSERT_GT(fullPeaks[i], 1000) << "at " << i * 0.1 << " s";
    const double ratio = double(changedPeaks[i]) / fullPeaks[i];
    const double expected = i < 4 ? 1.0 : i < 8 ? 0.5 : i < 10 ? 0.0 : 0.5;
    // A restarted piece is not bit-exact (effects keep a tail): a little slack.
    if (expected == 0.0) EXPECT_EQ(changedPeaks[i], 0) << "at " << i * 0.1 << " s";
    else EXPECT_NEAR(ratio, expected, expected * 0.08) << "at " << i * 0.1 << " s";
  }
}

}  // namespace
}  // namespace harlo::test
