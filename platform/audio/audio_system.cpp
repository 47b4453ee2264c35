#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/audio_internal.h"
#include "platform/audio/midi_check.h"
#include "platform/audio/music_synth.h"
#include "platform/audio/volume.h"

namespace harlo {
namespace {

constexpr int deviceRate = 44100;
constexpr int deviceChunk = 1024;  // frames per callback, about 23 ms
// On the silent driver nobody hears the latency, and every callback is a wake-up
// of the audio thread: about 370 ms per callback, under 3 a second.
constexpr int silentChunk = 16384;

// Written by the opening thread, read by the others only once it is done
// (finishOpening).
bool systemOpen = false;
bool realDevice = false;
// The thread that makes the synthesizer, opens the device and then keeps it
// (startSystemAudio); the caller's thread alone starts and joins it.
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

void noteSilence(int frames);

void SDLCALL renderHook(void*, Uint8* stream, int length) {
  renderMusic(reinterpret_cast<int16_t*>(stream), length / 4);
  noteSilence(length / 4);
}

bool silentDriver() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name != nullptr && std::string(name) == "dummy";
}

bool openDevice() {
  const int chunk = silentDriver() ? silentChunk : deviceChunk;
  return Mix_OpenAudioDevice(deviceRate, AUDIO_S16SYS, 2, chunk, nullptr, 0) == 0;
}

bool openMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (!openDevice()) {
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

// The opening thread stays, as the keeper of the device: an audio thread that
// mixes silence still wakes for every period, so the device is closed once
// nothing has sounded for a while, and opened again (keeping the driver) when a
// sound starts. Asked through these, under keeperMutex; it sleeps in between.
constexpr int idleFrames = 2 * deviceRate;
std::mutex keeperMutex;
std::condition_variable keeperWake;
bool openWanted = false;
bool idleSeen = false;
bool quitWanted = false;
bool openingDone = false;

void askKeeper(bool& what) {
  {
    std::lock_guard<std::mutex> lock(keeperMutex);
    what = true;
  }
  keeperWake.notify_all();
}

// On the audio thread only: frames of silence since the last sound.
int silentFrames = 0;

void noteSilence(int frames) {
  if (Mix_Playing(0) != 0 || !musicSilent()) {
    silentFrames = 0;
    return;
  }
  if (silentFrames >= idleFrames) return;
  silentFrames += frames;
  if (silentFrames >= idleFrames) askKeeper(idleSeen);
}

// The wave device of the system back-end, and the keeper of the device's state:
// while it is not open, the wave asked for waits here and starts when it opens.
class SystemWave final : public WaveDevice {
 public:
  void play(const uint8_t* image, size_t size, bool loop) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (deviceOpen_) {
      mixerWave().play(image, size, loop);
    } else {
      pending_ = {image, size, loop};
      askKeeper(openWanted);
    }
  }
  void stopAll() override {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = {};
    if (deviceOpen_) mixerWave().stopAll();
  }
  // A piece started: the device must play.
  void musicStarted() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!deviceOpen_) askKeeper(openWanted);
  }
  // On the opening thread, once the device has opened the first time.
  void deviceOpened() {
    std::lock_guard<std::mutex> lock(mutex_);
    adopt();
  }
  // On the keeper thread.
  void reopen() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!deviceOpen_ && openDevice()) adopt();
  }
  // On the keeper thread: closes the device unless a sound started meanwhile.
  void closeIfSilent() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!deviceOpen_ || pending_.image != nullptr || Mix_Playing(0) != 0 || !musicSilent()) return;
    close();
  }
  void deviceClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    close();
    pending_ = {};
  }
  bool deviceOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return deviceOpen_;
  }
  int frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return deviceOpen_ ? mixerWave().frames() : 0;
  }
  bool sounding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return deviceOpen_ && Mix_Playing(0) != 0;
  }
  void applyVolume() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (deviceOpen_) Mix_Volume(-1, effectsMixerVolume());
  }

 private:
  struct Pending {
    const uint8_t* image = nullptr;
    size_t size = 0;
    bool loop = false;
  };
  // Under mutex_, with the device just opened.
  void adopt() {
    // The audio thread has not run yet.
    silentFrames = 0;
    Mix_AllocateChannels(1);
    // New channels start at full volume.
    Mix_Volume(-1, effectsMixerVolume());
    deviceOpen_ = true;
    if (pending_.image != nullptr) mixerWave().play(pending_.image, pending_.size, pending_.loop);
    pending_ = {};
    Mix_HookMusic(renderHook, nullptr);
  }
  // Under mutex_.
  void close() {
    if (!deviceOpen_) return;
    mixerWave().stopAll();
    Mix_HookMusic(nullptr, nullptr);
    // Waits for the audio thread to end.
    Mix_CloseAudio();
    deviceOpen_ = false;
  }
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
      std::lock_guard<std::mutex> lock(keeperMutex);
      openingDone = true;
      keeperWake.notify_all();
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
  systemWave().deviceOpened();
  systemOpen = true;
  std::unique_lock<std::mutex> lock(keeperMutex);
  openingDone = true;
  keeperWake.notify_all();
  for (;;) {
    keeperWake.wait(lock, [] { return quitWanted || openWanted || idleSeen; });
    if (quitWanted) return;
    const bool open = openWanted;
    openWanted = idleSeen = false;
    lock.unlock();
    if (open) {
      systemWave().reopen();
    } else {
      systemWave().closeIfSilent();
    }
    lock.lock();
  }
}

// Waits for the opening; when not even the silent driver opened, the recording
// devices go back in.
void finishOpening() {
  if (!opening.joinable()) return;
  {
    std::unique_lock<std::mutex> lock(keeperMutex);
    keeperWake.wait(lock, [] { return openingDone; });
  }
  if (!systemOpen) {
    opening.join();
    installAudio(&recordingWaveDevice(), &recordingMidiLibrary(), &recordingSequencer());
  }
}

// The music devices of the system back-end: each call waits for the
// synthesizer, and a piece that starts asks for the device.
class SystemLibrary final : public MidiLibrary {
 public:
  int32_t configure(int32_t volume, int32_t repeats) override { return next().configure(volume, repeats); }
  int32_t load(uint32_t* handle, const char* fileName) override { return next().load(handle, fileName); }
  void prepare(uint32_t handle) override { next().prepare(handle); }
  void locate(uint32_t handle, int32_t measure, int32_t tick) override { next().locate(handle, measure, tick); }
  void start(uint32_t handle, int32_t run) override {
    next().start(handle, run);
    if (run == 1) systemWave().musicStarted();
  }
  void halt() override { next().halt(); }
  void release(uint32_t handle) override { next().release(handle); }
  int32_t status() override { return next().status(); }

 private:
  static MidiLibrary& next() {
    waitForSynth();
    return synthMidiLibrary();
  }
};

class SystemSequencer final : public Sequencer {
 public:
  int32_t open(const char* fileName, int32_t* device) override { return next().open(fileName, device); }
  int32_t play(int32_t device, uint32_t generation) override {
    const int32_t result = next().play(device, generation);
    if (result == 0) systemWave().musicStarted();
    return result;
  }
  void close(int32_t device) override { next().close(device); }

 private:
  static Sequencer& next() {
    waitForSynth();
    return synthSequencer();
  }
};

SystemLibrary systemLibrary;
SystemSequencer systemSequencer;

}  // namespace

void startSystemAudio() {
  if (opening.joinable() || systemOpen) return;
  useRecordingAudio();
  // The setting is read here, on the caller's thread.
  const std::string soundFont = chosenSoundFont();
  // The audio thread must stop before the synthesizer's static state goes at
  // exit; registered after that state was made, this runs first.
  musicSynthHasSoundFont();
  static const bool closesAtExit = (std::atexit([] { useRecordingAudio(); }), true);
  (void)closesAtExit;
  synthReady = false;
  openingDone = openWanted = idleSeen = quitWanted = false;
  installAudio(&systemWave(), &systemLibrary, &systemSequencer);
  opening = std::thread([soundFont] {
    openSystemAudio(soundFont);
    // SDL keeps its error message in storage of each thread, which it frees
    // by itself only for threads it made.
    SDL_TLSCleanup();
  });
}

bool useSystemAudio() {
  startSystemAudio();
  finishOpening();
  return realDevice;
}

void closeSystemAudio() {
  if (opening.joinable()) {
    // Looking for a device can block inside the system's sound or message-bus
    // services (seen: a bus read that never returned). Closing must not hang
    // the player's exit on it: after a while the thread is left to end with
    // the process; it stops at once if the opening ever completes.
    std::unique_lock<std::mutex> lock(keeperMutex);
    if (!keeperWake.wait_for(lock, std::chrono::seconds(5), [] { return openingDone; })) {
      quitWanted = true;
      opening.detach();
      std::fputs("harlo: the sound device did not answer; closing without it\n", stderr);
      return;
    }
  }
  finishOpening();
  if (!systemOpen) return;
  askKeeper(quitWanted);
  opening.join();
  systemOpen = false;
  realDevice = false;
  systemWave().deviceClosed();
  stopMusicDevices();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The device's state is the wave's to keep, under its lock: a device not open
// yet takes the volume in force when it opens.
void applySystemEffectsVolume() { systemWave().applyVolume(); }

bool systemDeviceOpen() {
  finishOpening();
  return systemOpen && systemWave().deviceOpen();
}

std::string systemAudioDriver() {
  finishOpening();
  if (!systemOpen) return "";
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

int systemWaveFrames() {
  finishOpening();
  return systemOpen ? systemWave().frames() : 0;
}
bool systemWaveSounding() {
  finishOpening();
  return systemOpen && systemWave().sounding();
}

bool useOfflineMusic(const std::string& soundFont) {
  useRecordingAudio();
  if (!openMusicSynth(soundFont, deviceRate)) return false;
  installAudio(&recordingWaveDevice(), &synthMidiLibrary(), &synthSequencer());
  return true;
}

}  // namespace harlo
