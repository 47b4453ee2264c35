#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/audio_internal.h"
#include "platform/audio/midi_check.h"
#include "platform/audio/music_synth.h"

namespace harlo {
namespace {

constexpr int deviceRate = 44100;
constexpr int deviceChunk = 1024;  // frames per callback, about 23 ms
// On the silent driver nobody hears the latency, and every callback is a wake-up
// of the audio thread: about 370 ms per callback, under 3 a second.
constexpr int silentChunk = 16384;

// Written by the opening thread, read by the others only after joining it.
bool systemOpen = false;
bool realDevice = false;
// The thread that opens the device and makes the synthesizer (startSystemAudio).
std::thread opening;

class MixerWave final : public WaveDevice {
 public:
  void play(const uint8_t* image, size_t size, bool loop) override {
    stopAll();
    if (image == nullptr || size == 0 || size > INT_MAX) return;
    SDL_RWops* source = SDL_RWFromConstMem(image, static_cast<int>(size));
    if (source == nullptr) return;
    // The samples are copied out of the image; a damaged image gives nothing
    // or a partial sound.
    chunk_ = Mix_LoadWAV_RW(source, 1);
    if (chunk_ == nullptr) return;
    Mix_PlayChannel(0, chunk_, loop ? -1 : 0);
  }
  int frames() const { return chunk_ ? static_cast<int>(chunk_->alen / 4) : 0; }
  void stopAll() override {
    // Halting takes the audio lock: the chunk is no longer read once it returns.
    Mix_HaltChannel(-1);
    if (chunk_ != nullptr) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
  }

 private:
  Mix_Chunk* chunk_ = nullptr;
};

MixerWave& mixerWave() {
  static MixerWave instance;
  return instance;
}

void SDLCALL renderHook(void*, Uint8* stream, int length) {
  renderMusic(reinterpret_cast<int16_t*>(stream), length / 4);
}

bool silentDriver() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name != nullptr && std::string(name) == "dummy";
}

bool openMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  const int chunk = silentDriver() ? silentChunk : deviceChunk;
  if (Mix_OpenAudioDevice(deviceRate, AUDIO_S16SYS, 2, chunk, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// FluidSynth loads a SoundFont's samples in an OpenMP loop, which starts a pool
// of one spinning thread per core for a load of a few milliseconds. One thread
// on the loading thread keeps the pool from being made. The library is only
// there when FluidSynth was built with OpenMP, so it is looked up, not linked.
void loadSoundFontsOnThisThreadOnly() {
  using SetThreads = void (*)(int);
  if (void* set = dlsym(RTLD_DEFAULT, "omp_set_num_threads")) reinterpret_cast<SetThreads>(set)(1);
}

// The wave device of the system back-end: until the device has opened, the
// wave asked for waits here and starts when it opens.
class SystemWave final : public WaveDevice {
 public:
  void play(const uint8_t* image, size_t size, bool loop) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (deviceOpen_) {
      mixerWave().play(image, size, loop);
    } else {
      pending_ = {image, size, loop};
    }
  }
  void stopAll() override {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = {};
    if (deviceOpen_) mixerWave().stopAll();
  }
  // On the opening thread, once the device plays.
  void deviceOpened() {
    std::lock_guard<std::mutex> lock(mutex_);
    deviceOpen_ = true;
    if (pending_.image != nullptr) mixerWave().play(pending_.image, pending_.size, pending_.loop);
    pending_ = {};
  }
  void deviceClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (deviceOpen_) mixerWave().stopAll();
    deviceOpen_ = false;
    pending_ = {};
  }

 private:
  struct Pending {
    const uint8_t* image = nullptr;
    size_t size = 0;
    bool loop = false;
  };
  std::mutex mutex_;
  bool deviceOpen_ = false;
  Pending pending_;
};

SystemWave& systemWave() {
  static SystemWave instance;
  return instance;
}

// The synthesizer is made before the device is looked for, which can take a
// tenth of a second: the music devices wait only for the synthesizer. Its
// SoundFont is loaded once the device has opened (not at all for the silent
// driver), before the synthesizer is first rendered, so no note is missed.
std::mutex synthMutex;
std::condition_variable synthMade;
bool synthReady = false;

void waitForSynth() {
  std::unique_lock<std::mutex> lock(synthMutex);
  synthMade.wait(lock, [] { return synthReady; });
}

// Runs on the opening thread: the synthesizer, then the device it renders into.
void openSystemAudio(const std::string& soundFont) {
  openMusicSynth(std::string(), deviceRate);
  {
    std::lock_guard<std::mutex> lock(synthMutex);
    synthReady = true;
  }
  synthMade.notify_all();

  bool real = openMixer();
  if (!real) {
    // SDL never falls back to its silent driver on its own.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool silent = openMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!silent) {
      closeMusicSynth();
      return;
    }
  }
  realDevice = real && !silentDriver();
  if (silentDriver()) {
    // Nothing is heard: pieces run and end on no voices and no effects.
    stopMusicEffects();
  } else {
    loadSoundFontsOnThisThreadOnly();
    loadMusicSoundFont(soundFont);
  }
  Mix_AllocateChannels(1);
  systemWave().deviceOpened();
  Mix_HookMusic(renderHook, nullptr);
  systemOpen = true;
}

// Waits for the opening thread; once it is done, what it opened stays in (or,
// when not even the silent driver opened, the recording devices go back in).
void finishOpening() {
  if (!opening.joinable()) return;
  opening.join();
  if (systemOpen) {
    installAudio(&systemWave(), &synthMidiLibrary(), &synthSequencer());
  } else {
    installAudio(&recordingWaveDevice(), &recordingMidiLibrary(), &recordingSequencer());
  }
}

// The music devices while the synthesizer is made: each call waits for it.
class OpeningLibrary final : public MidiLibrary {
 public:
  int32_t configure(int32_t volume, int32_t repeats) override { return next().configure(volume, repeats); }
  int32_t load(uint32_t* handle, const char* fileName) override { return next().load(handle, fileName); }
  void prepare(uint32_t handle) override { next().prepare(handle); }
  void locate(uint32_t handle, int32_t measure, int32_t tick) override { next().locate(handle, measure, tick); }
  void start(uint32_t handle, int32_t run) override { next().start(handle, run); }
  void halt() override { next().halt(); }
  void release(uint32_t handle) override { next().release(handle); }
  int32_t status() override { return next().status(); }

 private:
  static MidiLibrary& next() {
    waitForSynth();
    return synthMidiLibrary();
  }
};

class OpeningSequencer final : public Sequencer {
 public:
  int32_t open(const char* fileName, int32_t* device) override { return next().open(fileName, device); }
  int32_t play(int32_t device, uint32_t generation) override { return next().play(device, generation); }
  void close(int32_t device) override { next().close(device); }

 private:
  static Sequencer& next() {
    waitForSynth();
    return synthSequencer();
  }
};

OpeningLibrary openingLibrary;
OpeningSequencer openingSequencer;

}  // namespace

void startSystemAudio() {
  if (systemOpen || opening.joinable()) return;
  useRecordingAudio();
  // The setting is read here, on the caller's thread.
  const std::string soundFont = chosenSoundFont();
  // The audio thread must stop before the synthesizer's static state goes at
  // exit; registered after that state was made, this runs first.
  musicSynthHasSoundFont();
  static const bool closesAtExit = (std::atexit([] { useRecordingAudio(); }), true);
  (void)closesAtExit;
  synthReady = false;
  installAudio(&systemWave(), &openingLibrary, &openingSequencer);
  opening = std::thread(openSystemAudio, soundFont);
}

bool useSystemAudio() {
  startSystemAudio();
  finishOpening();
  return realDevice;
}

void closeSystemAudio() {
  finishOpening();
  if (!systemOpen) return;
  systemOpen = false;
  realDevice = false;
  systemWave().deviceClosed();
  Mix_HookMusic(nullptr, nullptr);
  stopMusicDevices();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string systemAudioDriver() {
  finishOpening();
  if (!systemOpen) return "";
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

int systemWaveFrames() {
  finishOpening();
  return systemOpen ? mixerWave().frames() : 0;
}
bool systemWaveSounding() {
  finishOpening();
  return systemOpen && Mix_Playing(0) != 0;
}

bool useOfflineMusic(const std::string& soundFont) {
  useRecordingAudio();
  if (!openMusicSynth(soundFont, deviceRate)) return false;
  installAudio(&recordingWaveDevice(), &synthMidiLibrary(), &synthSequencer());
  return true;
}

}  // namespace harlo
