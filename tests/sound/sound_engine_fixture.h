#pragma once
// A game folder with a sound archive "wa" attached to the sound players, over
// the recording back-end, and the script's side of the sound commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/member_stream.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recording.h"
#include "script/scene_state.h"
#include "sound/midi_player.h"
#include "sound/sound_dispatch.h"
#include "sound/wave_player.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/support/game_fixture.h"

namespace harlo::test {

class SoundEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useRecordingAudio();
    clearAudioRecord();
    resetSceneState();
    resetMidiPlayer();
    uint32_t stale = 0;
    while (takePieceEnd(&stale)) {
    }
  }
  void TearDown() override {
    stopWave();
    stopMidi();
    attachSoundStream(nullptr);
    if (stream_) closeStream(stream_);
    useRecordingAudio();
    uint32_t stale = 0;
    while (takePieceEnd(&stale)) {
    }
  }
  // Writes "wa" with `members` (stored compressed) and attaches its stream.
  void soundArchive(const std::vector<ArchiveMember>& members) {
    writeTestArchive("wa", members);
    stream_ = openStream("wa");
    ASSERT_NE(stream_, nullptr);
    attachSoundStream(stream_);
  }
  // What the wave, wavel and midi commands leave in the scene state.
  static void waveCommand(const char* name, bool loop) {
    setSlotName(slotWave, name);
    sceneState().slots[slotWave] = 1;
    sceneState().slots[slotWavel] = loop ? 1 : 0;
  }
  static void midiCommand(const char* name) {
    setSlotName(slotMidi, name);
    sceneState().slots[slotMidi] = 1;
  }
  // The calls logged since the last look, emptied.
  static std::vector<std::string> calls() {
    std::vector<std::string> out;
    out.swap(audioRecord().calls);
    return out;
  }

  TempGameDir dir_;
  MemberStream* stream_ = nullptr;
};

}  // namespace harlo::test
