// Starting a piece, warm: the member inflated to "temp", the file checked and
// loaded, a player started and the synthesizer rendered until its first sound,
// beside the file part alone (member to "temp"). And the one-time SoundFont load
// beside reading the SoundFont's bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "archive/member_stream.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/music_synth.h"
#include "platform/audio/scratch_file.h"
#include "platform/core/files.h"
#include "script/scene_state.h"
#include "sound/member_image.h"
#include "sound/midi_player.h"
#include "sound/sound_dispatch.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

// A piece of 2000 notes on four channels, about 20 KB.
test::Bytes bigPiece() {
  std::vector<test::MidiNote> notes;
  for (int i = 0; i < 2000; ++i) notes.push_back({i * 60, 120, 48 + (i * 7) % 36, i % 4});
  return test::makeMidi(notes);
}

struct Game {
  test::TempGameDir dir;
  MemberStream* stream = nullptr;
  Game() {
    test::writeTestArchive("wa", {{"bgm", bigPiece()}});
    stream = openStream("wa");
    attachSoundStream(stream);
    resetSceneState();
    setSlotName(slotMidi, "bgm");
  }
  ~Game() {
    stopMidi();
    attachSoundStream(nullptr);
    closeStream(stream);
    useRecordingAudio();
  }
};

void startToFirstSound(benchmark::State& state) {
  const std::string soundFont = test::pinnedSoundFont();
  if (soundFont.empty()) {
    state.SkipWithError("TimGM6mb not installed");
    return;
  }
  Game game;
  useOfflineMusic(soundFont);
  selectMidiBackend(static_cast<int>(state.range(0)));
  std::vector<int16_t> block(2 * 64);
  for (auto _ : state) {
    playMidi();
    bool sounding = false;
    for (int i = 0; i < 1000 && !sounding; ++i) {
      renderMusic(block.data(), 64);
      for (int16_t s : block) sounding |= s != 0;
    }
    if (!sounding) state.SkipWithError("no sound");
  }
}
BENCHMARK(startToFirstSound)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Reference: only the member inflated and written to "temp".
void memberToTemp(benchmark::State& state) {
  Game game;
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    collectMember(game.stream, "bgm", bytes);
    writeScratchFile("temp", bytes.data(), bytes.size());
  }
}
BENCHMARK(memberToTemp)->Unit(benchmark::kMillisecond);

void soundFontLoad(benchmark::State& state) {
  const std::string soundFont = test::pinnedSoundFont();
  if (soundFont.empty()) {
    state.SkipWithError("TimGM6mb not installed");
    return;
  }
  for (auto _ : state) {
    openMusicSynth(soundFont);
    state.PauseTiming();
    closeMusicSynth();
    state.ResumeTiming();
  }
}
BENCHMARK(soundFontLoad)->Unit(benchmark::kMillisecond);

// Reference: reading the SoundFont's bytes from the (warm) page cache.
void soundFontRead(benchmark::State& state) {
  const std::string soundFont = test::pinnedSoundFont();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    readFile(soundFont, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(soundFontRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace harlo

BENCHMARK_MAIN();
