// Music: what the midi command and the back-end commands make the two MIDI
// back-ends do, over the recording back-end.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "tests/sound/sound_engine_fixture.h"

namespace harlo::test {
namespace {

using Calls = std::vector<std::string>;

// Every test starts with the same archive: two playable pieces, a member that has the MIDI magic
// but no valid structure, and a wave, so tests can name good and bad members without building
// their own.
class MidiPlayerTest : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    soundArchive({{"bgm", song}, {"bgm2", otherSong}, {"broken", toBytes("MThd broken")}, {"se", makeWave({})}});
  }
  // Command and dispatch are run together, so checks that follow a call see the player with the
  // request already carried out.
  void play(const char* name) {
    midiCommand(name);
    dispatchSound();
  }
  const Bytes song = makeMidi({{0, 480, 60}, {480, 480, 64}});
  const Bytes otherSong = makeMidi({{0, 240, 67}});
};

// The three calls that follow a successful load, joined as joined() does it. For handle 3 this is
// "library.prepare 3|library.locate 3 0 0|library.start 3 1".
std::string libraryStart(uint32_t handle) {
  const std::string h = std::to_string(handle);
  return "library.prepare " + h + "|library.locate " + h + " 0 0|library.start " + h + " 1";
}

// The separator is put before each call once something has been written, so {"a", "b"} gives "a|b"
// and no calls give an empty string.
std::string joined(const Calls& calls) {
  std::string out;
  for (const auto& c : calls) out += (out.empty() ? "" : "|") + c;
  return out;
}

TEST_F(MidiPlayerTest, LibraryPlaysThePieceExtractedToTemp) {
  play("bgm");
  EXPECT_EQ(getSlot(slotMidi), 0);
  const MidiPlayer& p = midiPlayer();
  EXPECT_EQ(p.midiPlaying, 1);
  EXPECT_EQ(p.backend, MidiBackend::library);
  EXPECT_STREQ(p.name, "bgm");
  EXPECT_EQ(readFileBytes("temp"), song);
  // The handle is read back from the player because it differs from load to load; the rest of the
  // sequence, order included, is fixed.
  EXPECT_EQ(joined(calls()), "library.configure 10 -1|library.load temp 0|" + libraryStart(p.libraryHandle));
  EXPECT_EQ(audioRecord().musicDevice, 1);
  EXPECT_EQ(audioRecord().music, song);
  EXPECT_TRUE(audioRecord().musicLoops);
}

TEST_F(MidiPlayerTest, StopSilencesAndStartsNothing) {
  play("stop");  // nothing plays: nothing happens
  EXPECT_TRUE(calls().empty());
  play("bgm");
  const uint32_t handle = midiPlayer().libraryHandle;
  // calls() hands over the record and empties it, so a bare call discards the start and leaves
  // just the stop for the next check.
  calls();
  play("stop");
  EXPECT_EQ(calls(), (Calls{"library.halt", "library.release " + std::to_string(handle)}));
  EXPECT_EQ(midiPlayer().midiPlaying, 0);
  EXPECT_EQ(audioRecord().musicDevice, -1);
  stopMidi();
  EXPECT_TRUE(calls().empty());
}

TEST_F(MidiPlayerTest, PieceThatDoesNotPlayLeavesSilence) {
  // A name not in "wa", a member that is no MIDI file, a wave member.
  for (const char* name : {"missing", "broken", "se", ""}) {
    // A good piece plays first in each round, so the silence afterwards shows that the failing
    // name stopped it, not that nothing was ever started.
    play("bgm");
    play(name);
    EXPECT_EQ(midiPlayer().midiPlaying, 0) << name;
    EXPECT_EQ(audioRecord().musicDevice, -1) << name;
    EXPECT_STREQ(midiPlayer().name, "") << name;
    calls();
    stopMidi();  // a failed start left nothing to stop
    EXPECT_TRUE(calls().empty()) << name;
  }
}

TEST_F(MidiPlayerTest, NamingThePlayingPieceRestartsIt) {
  play("bgm");
  const uint32_t first = midiPlayer().libraryHandle;
  calls();
  play("bgm");
  const uint32_t second = midiPlayer().libraryHandle;
  // The old handle is halted and released before the new load, and the load gives a different one,
  // so this is a real reload and not a rewind of the open piece.
  EXPECT_NE(first, second);
  EXPECT_EQ(joined(calls()), "library.halt|library.release " + std::to_string(first) +
                                 "|library.configure 10 -1|library.load temp 0|" + libraryStart(second));
}

TEST_F(MidiPlayerTest, BackendSwitchesRestartThePieceOnTheOtherBackend) {
  play("bgm");
  calls();
  selectMidiBackend(MidiBackend::library);  // already selected
  EXPECT_TRUE(calls().empty());

  selectMidiBackend(MidiBackend::sequencer);
  EXPECT_EQ(currentBackend(), MidiBackend::sequencer);
  const Calls toSequencer = calls();
  // Halt and release on the library, then open and play on the sequencer: the old back-end is
  // finished before the new one starts.
  ASSERT_EQ(toSequencer.size(), 4u);
  EXPECT_EQ(toSequencer[0], "library.halt");
  EXPECT_EQ(toSequencer[2], "sequencer.open temp 0");
  // The argument varies, so the text is matched by its beginning: rfind with position 0 can match
  // at the start alone.
  EXPECT_EQ(toSequencer[3].rfind("sequencer.play ", 0), 0u);
  EXPECT_EQ(audioRecord().musicDevice, 0);
  EXPECT_EQ(audioRecord().music, song);
  // Unlike the library, the sequencer is not asked to loop; its pieces repeat because the player
  // replays them at each end notification.
  EXPECT_FALSE(audioRecord().musicLoops);

  selectMidiBackend(static_cast<MidiBackend>(7));  // any other value: the other back-end
  EXPECT_EQ(currentBackend(), MidiBackend::library);
  const Calls toLibrary = calls();
  EXPECT_EQ(toLibrary[0].rfind("sequencer.close ", 0), 0u);
  EXPECT_EQ(toLibrary[1], "library.configure 10 -1");
  EXPECT_EQ(audioRecord().musicDevice, 1);
  EXPECT_EQ(midiPlayer().midiPlaying, 1);
}

TEST_F(MidiPlayerTest, BackendSwitchWithStopInTheSlotLeavesSilence) {
  play("bgm");
  play("stop");
  // The library is current at first, so this order switches in both directions.
  for (MidiBackend backend : {MidiBackend::sequencer, MidiBackend::library}) {
    selectMidiBackend(backend);
    EXPECT_EQ(currentBackend(), backend);
    EXPECT_EQ(midiPlayer().midiPlaying, 0);
    EXPECT_EQ(audioRecord().musicDevice, -1);
  }
}

TEST_F(MidiPlayerTest, SequencerLoopsThroughItsEndNotifications) {
  selectMidiBackend(MidiBackend::sequencer);
  play("bgm");
  const uint32_t generation = midiPlayer().generation;
  calls();
  for (int round = 0; round < 3; ++round) {
    // The device goes silent at the end and stays so until the end is delivered. The replay keeps
    // the generation, which is why the next round's end is accepted too.
    ASSERT_TRUE(endSequencerPiece());
    EXPECT_EQ(audioRecord().musicDevice, -1);
    deliverMidiEnds();
    EXPECT_EQ(audioRecord().musicDevice, 0) << round;
    EXPECT_EQ(audioRecord().sequencerGeneration, generation);
  }
  // Three rounds make three calls, one each: a replay uses the sequencer already open, with no
  // close, load or open in between.
  EXPECT_EQ(calls().size(), 3u);
  // Replaying posts nothing by itself: the chain goes on only as the piece ends.
  uint32_t pending = 0;
  EXPECT_FALSE(takePieceEnd(&pending));
}

TEST_F(MidiPlayerTest, StaleEndsRestartNothing) {
  selectMidiBackend(MidiBackend::sequencer);
  play("bgm");
  const uint32_t old = midiPlayer().generation;
  play("bgm2");  // replaced: the end of "bgm" is stale
  calls();
  midiEnded(old);
  EXPECT_TRUE(calls().empty());

  const uint32_t current = midiPlayer().generation;
  play("stop");  // stopped: its end is stale too
  calls();
  midiEnded(current);
  EXPECT_TRUE(calls().empty());

  play("bgm");
  const uint32_t onSequencer = midiPlayer().generation;
  selectMidiBackend(MidiBackend::library);  // an end from the sequencer means nothing to the library
  calls();
  midiEnded(onSequencer);
  // Here the generation is the current one, so the number cannot be the reason for ignoring the
  // end; the selected back-end is.
  midiEnded(midiPlayer().generation);
  EXPECT_TRUE(calls().empty());
}

TEST_F(MidiPlayerTest, ReplayWithoutAnOpenSequencerFails) {
  // The library is selected and nothing is open. Below, replay works while a piece is open on the
  // sequencer and fails again once stop has closed it.
  EXPECT_FALSE(replayMidi());
  selectMidiBackend(MidiBackend::sequencer);
  play("bgm");
  EXPECT_TRUE(replayMidi());
  play("stop");
  EXPECT_FALSE(replayMidi());
}

TEST_F(MidiPlayerTest, StopWaitsForTheLibraryOnlySoLong) {
  play("bgm");
  // The recording library now never reports its halt as done, so the stop has to give up by
  // itself: after 200 ms at the earliest, and still marking the player as stopped.
  audioRecord().haltNeverEnds = true;
  const auto start = std::chrono::steady_clock::now();
  play("stop");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_EQ(midiPlayer().midiPlaying, 0);
}

TEST_F(MidiPlayerTest, MissingArchivePlaysNothing) {
  attachSoundStream(nullptr);
  // Without an archive the player gives up before it touches either a device or the scratch file.
  EXPECT_FALSE(playMidi());
  EXPECT_TRUE(calls().empty());
  EXPECT_FALSE(fileExists("temp"));
}

// "temp" is the player's only when this run wrote it: whatever stood there
// before stays as it was, and the pieces go to the player's own name.
TEST_F(MidiPlayerTest, WhatStoodAtTempBeforeTheRunIsLeftAloneAndThePiecesGoToTheirOwnName) {
  writeFile("victim", toBytes("keep me"));
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a file", [] { writeFile("temp", toBytes("not ours")); }},
      {"a link", [] { ASSERT_EQ(::symlink("victim", "temp"), 0); }},
      {"a folder", [] { ASSERT_EQ(::mkdir("temp", 0755), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh state forgets that this run ever wrote "temp"; otherwise the ownership gained in one
    // case would carry into the next.
    midiScratch() = MidiScratch{};
    c.plant();
    struct stat before {};
    // lstat looks at the link itself and not at "victim", so the inode comparison below notices a
    // replaced link.
    ASSERT_EQ(::lstat("temp", &before), 0);
    play("bgm");
    EXPECT_EQ(midiPlayer().midiPlaying, 1);
    EXPECT_EQ(readFileBytes("harlo-temp"), song);
    EXPECT_EQ(midiScratch().tempIsFolder, S_ISDIR(before.st_mode));
    play("stop");
    removeMidiScratchFile();
    EXPECT_FALSE(fileExists("harlo-temp"));
    struct stat after {};
    ASSERT_EQ(::lstat("temp", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    if (S_ISREG(before.st_mode)) {
      EXPECT_EQ(readFileBytes("temp"), toBytes("not ours"));
    }
    EXPECT_EQ(readFileBytes("victim"), toBytes("keep me"));
    // Removes a planted link without following it, so "victim" is still there for the next case.
    std::filesystem::remove_all("temp");
  }

  // Once the run has written "temp" it is the run's: a link planted there
  // later is replaced, never written through, and the file goes at the end.
  midiScratch() = MidiScratch{};
  play("bgm");
  ASSERT_EQ(::unlink("temp"), 0);
  ASSERT_EQ(::symlink("victim", "temp"), 0);
  play("bgm2");
  EXPECT_EQ(readFileBytes("victim"), toBytes("keep me"));
  // With "victim" unchanged, the new piece under this name shows that the link was replaced by a
  // file.
  EXPECT_EQ(readFileBytes("temp"), otherSong);
  removeMidiScratchFile();
  EXPECT_FALSE(fileExists("temp"));
}

TEST_F(MidiPlayerTest, AScratchFileThatCannotBeWrittenLeavesSilenceAndSaysWhy) {
  midiScratch() = MidiScratch{};
  ASSERT_EQ(::mkdir("temp", 0755), 0);
  // The folder at "temp" sends the player to its second name, where another folder makes the final
  // rename fail, since a file cannot be renamed over a folder.
  ASSERT_EQ(::mkdir("harlo-temp", 0755), 0);
  play("bgm");
  EXPECT_EQ(midiPlayer().midiPlaying, 0);
  EXPECT_EQ(audioRecord().musicDevice, -1);
  EXPECT_EQ(midiScratch().lastWrite.outcome, WriteOutcome::renameFailed);
  // The failed attempt counts as a write, and there is just one: no retry follows.
  EXPECT_EQ(midiScratch().writes, 1u);
  ::rmdir("temp");
  ::rmdir("harlo-temp");
}

TEST_F(MidiPlayerTest, ResetStopsWhatPlaysAndSelectsTheLibrary) {
  // Starting from the sequencer with a piece playing makes both effects of the reset visible, the
  // stop and the return to the library.
  selectMidiBackend(MidiBackend::sequencer);
  play("bgm");
  resetMidiPlayer();
  EXPECT_EQ(currentBackend(), MidiBackend::library);
  EXPECT_EQ(midiPlayer().midiPlaying, 0);
  EXPECT_EQ(audioRecord().musicDevice, -1);
}

}  // namespace
}  // namespace harlo::test
