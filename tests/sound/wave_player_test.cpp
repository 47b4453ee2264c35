// Waves: what the wave and wavel commands make the wave device play.
#include "tests/sound/sound_engine_fixture.h"

namespace harlo::test {
namespace {

using Calls = std::vector<std::string>;

// Neighbouring bytes differ and the run repeats only after 256 bytes, so a copy that is cut short
// or shifted by a few bytes fails the comparison.
Bytes pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

class WavePlayerTest : public SoundEngineTest {};

TEST_F(WavePlayerTest, PlaysTheMemberOnceOrLooping) {
  const Bytes tone = makeWave({});
  soundArchive({{"se", tone}});
  // The second pass starts while the first wave still counts as playing, so it also covers a
  // change from once to loop.
  for (bool loop : {false, true}) {
    waveCommand("se", loop);
    dispatchSound();
    EXPECT_EQ(getSlot(slotWave), 0);
    EXPECT_EQ(wavePlayer().wavePlaying, 1);
    EXPECT_STREQ(wavePlayer().name, "se");
    EXPECT_EQ(wavePlayer().loop, loop ? 1 : 0);
    EXPECT_TRUE(audioRecord().wavePlaying);
    EXPECT_EQ(audioRecord().waveLoop, loop);
    EXPECT_EQ(audioRecord().waveImage, tone);
  }
}

// The image is the member's bytes exactly, whatever the block grew to.
TEST_F(WavePlayerTest, ImageHoldsExactlyTheMembersBytes) {
  // Covers an empty member, which still counts as played, both sides of 128 bytes, and sizes far
  // beyond it.
  const std::vector<size_t> sizes = {0, 1, 127, 128, 129, 1000, 70000};
  std::vector<ArchiveMember> members;
  for (size_t n : sizes) members.push_back({"w" + std::to_string(n), pattern(n)});
  soundArchive(members);
  for (size_t n : sizes) {
    const std::string name = "w" + std::to_string(n);
    EXPECT_TRUE(playWave(stream_, name.c_str(), WaveRepeat::once)) << n;
    EXPECT_EQ(wavePlayer().waveImage, pattern(n)) << n;
    EXPECT_EQ(audioRecord().waveImage, pattern(n)) << n;
  }
}

TEST_F(WavePlayerTest, NewWaveStopsTheOldOneFirst) {
  soundArchive({{"a", pattern(300)}, {"b", pattern(400)}});
  playWave(stream_, "a", WaveRepeat::loop);
  playWave(stream_, "b", WaveRepeat::once);
  // calls() empties the log, so the next check sees only what the two stopWave calls add.
  EXPECT_EQ(calls(), (Calls{"wave.play 300 loop", "wave.stop", "wave.play 400 once"}));
  stopWave();
  stopWave();  // nothing plays: no second stop
  EXPECT_EQ(calls(), Calls{"wave.stop"});
  EXPECT_EQ(wavePlayer().wavePlaying, 0);
  EXPECT_TRUE(wavePlayer().waveImage.empty());
}

TEST_F(WavePlayerTest, NameNotInTheArchiveLeavesSilence) {
  soundArchive({{"loop", pattern(300)}});
  playWave(stream_, "loop", WaveRepeat::loop);
  // Drops the play entry from the log. Of the two failing names below, the first stops the loop
  // and the second finds nothing left to stop, hence a single wave.stop.
  calls();
  for (const char* name : {"missing", ""}) {
    EXPECT_FALSE(playWave(stream_, name, WaveRepeat::once)) << name;
    EXPECT_EQ(wavePlayer().wavePlaying, 0);
    EXPECT_FALSE(audioRecord().wavePlaying);
  }
  EXPECT_EQ(calls(), Calls{"wave.stop"});
}

TEST_F(WavePlayerTest, CleanSlotOrMissingArchivePlaysNothing) {
  soundArchive({{"se", pattern(300)}});
  waveCommand("se", false);
  dispatchSound();
  dispatchSound();  // the slot is clean now: no restart
  EXPECT_EQ(calls().size(), 1u);

  // Without "wa" nothing is played, and nothing that plays is stopped.
  attachSoundStream(nullptr);
  // The slot is set again, so it is the detached stream, not a clean slot, that keeps this
  // dispatch quiet. The wave from the first dispatch goes on playing.
  waveCommand("se", false);
  dispatchSound();
  EXPECT_FALSE(playWave(nullptr, "se", WaveRepeat::loop));
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(wavePlayer().wavePlaying, 1);
}

}  // namespace
}  // namespace harlo::test
