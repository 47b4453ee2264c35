// CPU and memory while music plays through the system back-end.
//
//   music_load [seconds] [soundfont]
//
// Plays a busy piece (2000 notes on four channels, looping) on the library
// back-end for `seconds` (10) of wall time and reports the process's own CPU time
// against it, with the resident memory before the synthesizer, after its
// SoundFont loaded, and at the end. SDL_AUDIODRIVER chooses the driver; unset,
// it is SDL's "disk" driver writing to /dev/null, which mixes and synthesizes in
// real time as a sound device does (the silent "dummy" driver loads no SoundFont).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "archive/member_stream.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/music_synth.h"
#include "script/scene_state.h"
#include "sound/midi_player.h"
#include "sound/sound_dispatch.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/support/game_fixture.h"

namespace {

long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace harlo;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (argc > 2) ::setenv("HARLO_SOUNDFONT", argv[2], 1);
  if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  }

  test::TempGameDir dir;
  std::vector<test::MidiNote> notes;
  for (int i = 0; i < 2000; ++i) notes.push_back({i * 60, 120, 48 + (i * 7) % 36, i % 4});
  test::writeTestArchive("wa", {{"bgm", test::makeMidi(notes)}});
  MemberStream* stream = openStream("wa");
  attachSoundStream(stream);
  resetSceneState();

  const long before = residentKb();
  const auto loadStart = std::chrono::steady_clock::now();
  const bool device = useSystemAudio();
  const double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
  const long loaded = residentKb();
  std::printf("driver %s (%s), SoundFont %s %s\n", systemAudioDriver().c_str(), device ? "device" : "no device",
              chosenSoundFont().c_str(), musicSynthHasSoundFont() ? "loaded" : "NOT loaded");
  std::printf("open + SoundFont load: %.1f ms, resident %ld -> %ld KB (+%.1f MB)\n", loadMs, before, loaded,
              (loaded - before) / 1024.0);

  setSlotName(slotMidi, "bgm");
  sceneState().slots[slotMidi] = 1;
  const double cpu0 = cpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  dispatchSound();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = cpuSeconds() - cpu0;
  std::printf("playing %.1f s: CPU %.3f s = %.2f %% of one core; resident at the end %ld KB\n", wall, cpu,
              100.0 * cpu / wall, residentKb());
  stopMidi();
  attachSoundStream(nullptr);
  closeStream(stream);
  useRecordingAudio();
  return midiPlayer().midiPlaying == 0 ? 0 : 1;
}
