// Starting a piece, warm: the member inflated to "temp", the file checked and
// loaded, a player started and the synthesizer rendered until its first sound,
// beside the file part alone (member to "temp"). The MIDI check of a piece: both
// gates on a piece not seen before (each round the piece differs in one byte),
// optionally right after the checker ended so that a new one starts, and on the
// piece checked last, beside the synthesizer's trial run in this process, the
// work each check hands on. And the one-time SoundFont load beside reading the
// SoundFont's bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "archive/member_stream.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/midi_check.h"
#include "platform/audio/midi_trial.h"
#include "platform/audio/music_synth.h"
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
  selectMidiBackend(static_cast<MidiBackend>(state.range(0)));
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
    replaceScratchFile("temp", bytes.data(), bytes.size());
  }
}
BENCHMARK(memberToTemp)->Unit(benchmark::kMillisecond);

// The velocity of the first note-on: changed, a new piece of the same size.
size_t firstVelocity(const test::Bytes& bytes) {
  for (size_t i = 22; i + 2 < bytes.size(); ++i)
    if ((bytes[i] & 0xF0) == 0x90) return i + 2;
  return 0;
}

// Argument 1: the checker ended before each round, so the check waits for a new
// one to start.
void checkNewPiece(benchmark::State& state) {
  test::Bytes bytes = bigPiece();
  const size_t velocity = firstVelocity(bytes);
  uint8_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bytes[velocity] = static_cast<uint8_t>(1 + round++ % 127);
    if (state.range(0) == 1 && midiCheckerProcessId() > 0) test::killAndAwaitEnd(midiCheckerProcessId());
    state.ResumeTiming();
    if (!midiAccepted(bytes.data(), bytes.size())) state.SkipWithError("refused");
  }
}
BENCHMARK(checkNewPiece)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void checkSamePiece(benchmark::State& state) {
  const test::Bytes bytes = bigPiece();
  for (auto _ : state)
    if (!midiAccepted(bytes.data(), bytes.size())) state.SkipWithError("refused");
}
BENCHMARK(checkSamePiece)->Unit(benchmark::kMicrosecond);

// Reference: the synthesizer's trial in this process.
void trialInProcess(benchmark::State& state) {
  const test::Bytes bytes = bigPiece();
  for (auto _ : state)
    if (!midiPlayable(bytes.data(), bytes.size())) state.SkipWithError("refused");
}
BENCHMARK(trialInProcess)->Unit(benchmark::kMicrosecond);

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
