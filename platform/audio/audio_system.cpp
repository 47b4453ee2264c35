#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/audio_internal.h"
#include "platform/audio/forwarding_devices.h"
#include "platform/audio/music_synth.h"
#include "platform/audio/sound_module.h"
#include "platform/audio/volume.h"

namespace harlo {
namespace {

constexpr int deviceRate = 44100;
constexpr int deviceChunk = 1024;  // frames per callback, about 23 ms
// On the silent driver nobody hears the latency, and every callback is a wake-up
// of the audio thread: about 370 ms per callback, under 3 a second.
constexpr int silentChunk = 16384;
// The device closes once nothing has sounded for this long: an audio thread that
// mixes silence still wakes for every period.
constexpr int idleFrames = 2 * deviceRate;

// A wave asked for while the device is closed; it starts when the device opens.
struct PendingWave {
  const uint8_t* image = nullptr;
  size_t size = 0;
  bool loop = false;
};

// Everything the system back-end shares between three threads: the caller's
// (the GUI thread, which plays and stops), the keeper (which makes the
// synthesizer, opens the device and then opens and closes it as sounds come and
// go) and SDL's audio thread (which renders).
//
// The locking rule. `deviceMutex` guards the device: every SDL and Mix_ call on
// it from the caller's or the keeper's thread, and the fields marked "device".
// `wakeMutex` guards the fields marked "wake" and is a leaf: it is held only to
// read or set them, never while calling SDL or taking `deviceMutex`, so the
// audio thread, which takes it and nothing else (SDL holds its own audio lock
// around the callback), can never wait on a thread that waits for it (closing
// the device waits for the audio thread). `silentFrames` belongs to the audio
// thread alone. The record is shared with the keeper thread, which holds it to
// the end of its life: nothing that uses the record outlives it.
struct SystemAudio {
  std::mutex deviceMutex;
  bool deviceOpen = false;       // device
  PendingWave pending;           // device
  Mix_Chunk* chunk = nullptr;    // device: the wave on channel 0

  std::mutex wakeMutex;
  std::condition_variable wake;  // any "wake" field changed
  bool synthReady = false;       // wake: the music devices may be used
  bool openingDone = false;      // wake: the keeper has opened the device, or given up
  bool systemOpen = false;       // wake: the device opened (set before openingDone)
  bool realDevice = false;       // wake: it is not SDL's silent driver
  bool openWanted = false;       // wake: a sound starts while the device is closed
  bool idleSeen = false;         // wake: the audio thread heard two seconds of silence
  bool quitWanted = false;       // wake: the keeper is to end
  std::string offReason;         // wake: why no device opened ("" when one did), set before openingDone

  int silentFrames = 0;          // the audio thread's: silence since the last sound

  // The keeper; started and joined (or, stuck, detached) by the caller's thread.
  std::thread keeper;
};

// The record of the back-end now installed; null while it is not. A keeper left
// behind by closeSystemAudio keeps its own reference, so `abandoned` tells that
// it is still alive (SDL cannot be opened again beside it).
struct SystemAudioSlot {
  std::shared_ptr<SystemAudio> current;
  std::weak_ptr<SystemAudio> abandoned;
  std::string offReason;  // of a back-end that went without even the silent driver
  bool deviceLeftOpen = false;  // silenced and left to the process's end
};
SystemAudioSlot slot;

void setWake(SystemAudio& audio, bool SystemAudio::*field) {
  {
    std::lock_guard<std::mutex> lock(audio.wakeMutex);
    audio.*field = true;
  }
  audio.wake.notify_all();
}

// The record the devices call into. They are installed only while it exists.
SystemAudio& audio() { return *slot.current; }

bool silentDriver() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name != nullptr && std::string(name) == "dummy";
}

// ---- The device (deviceMutex held) ----

void stopChunk(SystemAudio& a) {
  // Halting takes the audio lock: the chunk is no longer read once it returns.
  Mix_HaltChannel(-1);
  if (a.chunk != nullptr) Mix_FreeChunk(a.chunk);
  a.chunk = nullptr;
}

void playChunk(SystemAudio& a, const uint8_t* image, size_t size, bool loop) {
  stopChunk(a);
  if (image == nullptr || size == 0 || size > INT_MAX) return;
  SDL_RWops* source = SDL_RWFromConstMem(image, static_cast<int>(size));
  if (source == nullptr) return;
  // The samples are copied out of the image; a damaged image gives nothing or a
  // partial sound.
  a.chunk = Mix_LoadWAV_RW(source, 1);
  if (a.chunk == nullptr) return;
  Mix_PlayChannel(0, a.chunk, loop ? -1 : 0);
}

// On the audio thread, after each period: silence is counted, and two seconds of
// it ask the keeper to close the device.
void noteSilence(SystemAudio& a, int frames) {
  if (Mix_Playing(0) != 0 || !musicSilent()) {
    a.silentFrames = 0;
    return;
  }
  if (a.silentFrames >= idleFrames) return;
  a.silentFrames += frames;
  if (a.silentFrames >= idleFrames) setWake(a, &SystemAudio::idleSeen);
}

void SDLCALL renderHook(void* data, Uint8* stream, int length) {
  renderMusic(reinterpret_cast<int16_t*>(stream), length / 4);
  noteSilence(*static_cast<SystemAudio*>(data), length / 4);
}

bool openDevice() {
  const int chunk = silentDriver() ? silentChunk : deviceChunk;
  return Mix_OpenAudioDevice(deviceRate, AUDIO_S16SYS, 2, chunk, nullptr, 0) == 0;
}

// ALSA writes every failure of its configuration to standard error (nine lines
// on a machine without a sound card, for a search that SDL then simply moves on
// from). The player says once, in its own words, when sound is off; ALSA's
// handler is set to say nothing. SDL loads the library by the same name, so
// this reaches the instance it uses; without the library there is nothing to
// quiet.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietAlsaErrors() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  if (void* set = dlsym(alsa, "snd_lib_error_set_handler")) reinterpret_cast<SetHandler>(set)(quietAlsa);
}

std::string sdlError() {
  const char* error = SDL_GetError();
  return error != nullptr && *error != '\0' ? error : "no reason given";
}

bool openMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (!openDevice()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// The device has just opened; its audio thread has not run yet.
void adoptDevice(SystemAudio& a) {
  a.silentFrames = 0;
  Mix_AllocateChannels(1);
  // New channels start at full volume.
  Mix_Volume(-1, effectsMixerVolume());
  a.deviceOpen = true;
  if (a.pending.image != nullptr) playChunk(a, a.pending.image, a.pending.size, a.pending.loop);
  a.pending = {};
  Mix_HookMusic(renderHook, &a);
}

void closeDevice(SystemAudio& a) {
  if (!a.deviceOpen) return;
  stopChunk(a);
  Mix_HookMusic(nullptr, nullptr);
  // Waits for the audio thread to end.
  Mix_CloseAudio();
  a.deviceOpen = false;
}

// A sound starts: the device must be open for it.
void soundWanted(SystemAudio& a) {
  std::lock_guard<std::mutex> lock(a.deviceMutex);
  if (!a.deviceOpen) setWake(a, &SystemAudio::openWanted);
}

// ---- The keeper thread ----

// FluidSynth loads a SoundFont's samples in an OpenMP loop, which starts a pool
// of one spinning thread per core for a load of a few milliseconds. One thread
// on the loading thread keeps the pool from being made. The library is only
// there when FluidSynth was built with OpenMP, so it is looked up, not linked.
void loadSoundFontsOnThisThreadOnly() {
  using SetThreads = void (*)(int);
  if (void* set = dlsym(RTLD_DEFAULT, "omp_set_num_threads")) reinterpret_cast<SetThreads>(set)(1);
}

// The synthesizer is made before the device is looked for, which can take a
// tenth of a second: the music devices wait only for the synthesizer. Its
// SoundFont is loaded once the device has opened (not at all for the silent
// driver), before the synthesizer is first rendered, so no note is missed. Then
// the thread stays as the keeper of the device, asleep between requests.
void keepSystemAudio(SystemAudio& a, const std::string& soundFont) {
  openMusicSynth(std::string(), deviceRate);
  setWake(a, &SystemAudio::synthReady);

  quietAlsaErrors();
  bool real = openMixer();
  bool open = real;
  std::string offReason;
  if (!real) {
    offReason = "no sound device opened (" + sdlError() + ")";
    // SDL never falls back to its silent driver on its own.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    open = openMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!open) {
      offReason += "; SDL's silent driver did not open either (" + sdlError() + ")";
      closeMusicSynth();
    }
    std::fprintf(stderr, "harlo: sound is off: %s\n", offReason.c_str());
  }
  if (open) {
    if (silentDriver()) {
      // Nothing is heard: pieces run and end on no voices and no effects.
      stopMusicEffects();
    } else {
      loadSoundFontsOnThisThreadOnly();
      loadMusicSoundFont(soundFont);
      // Reading the SoundFont's headers leaves megabytes of freed buffers in
      // this thread's heap, which glibc would keep.
      malloc_trim(0);
    }
    std::lock_guard<std::mutex> lock(a.deviceMutex);
    adoptDevice(a);
  }
  std::unique_lock<std::mutex> lock(a.wakeMutex);
  a.systemOpen = open;
  a.realDevice = open && real && !silentDriver();
  a.offReason = std::move(offReason);
  a.openingDone = true;
  a.wake.notify_all();
  if (!open) return;
  for (;;) {
    a.wake.wait(lock, [&] { return a.quitWanted || a.openWanted || a.idleSeen; });
    if (a.quitWanted) return;
    const bool reopen = a.openWanted;
    a.openWanted = a.idleSeen = false;
    lock.unlock();
    {
      std::lock_guard<std::mutex> device(a.deviceMutex);
      if (reopen) {
        if (!a.deviceOpen && openDevice()) adoptDevice(a);
      } else if (a.deviceOpen && a.pending.image == nullptr && Mix_Playing(0) == 0 && musicSilent()) {
        // Closed unless a sound started meanwhile.
        closeDevice(a);
      }
    }
    lock.lock();
  }
}

// Waits for the keeper to open the device; when not even the silent driver
// opened, the recording devices go back in.
void finishOpening() {
  if (!slot.current) return;
  SystemAudio& a = audio();
  bool open = false;
  {
    std::unique_lock<std::mutex> lock(a.wakeMutex);
    a.wake.wait(lock, [&] { return a.openingDone; });
    open = a.systemOpen;
  }
  if (!open) {
    if (a.keeper.joinable()) a.keeper.join();
    slot.offReason = a.offReason;
    slot.current.reset();
    installAudio(&recordingWaveDevice(), &recordingMidiLibrary(), &recordingSequencer());
  }
}

// The record while it is installed and its device opened; null otherwise.
SystemAudio* openedAudio() {
  finishOpening();
  return slot.current.get();
}

void waitForSynth(SystemAudio& a) {
  std::unique_lock<std::mutex> lock(a.wakeMutex);
  a.wake.wait(lock, [&] { return a.synthReady; });
}

// ---- The devices the engine plays through ----

class SystemWave final : public WaveDevice {
 public:
  void play(const uint8_t* image, size_t size, bool loop) override {
    SystemAudio& a = audio();
    std::lock_guard<std::mutex> lock(a.deviceMutex);
    if (a.deviceOpen) {
      playChunk(a, image, size, loop);
    } else {
      a.pending = {image, size, loop};
      setWake(a, &SystemAudio::openWanted);
    }
  }
  void stopAll() override {
    SystemAudio& a = audio();
    std::lock_guard<std::mutex> lock(a.deviceMutex);
    a.pending = {};
    if (a.deviceOpen) stopChunk(a);
  }
};

// The music devices: each call waits for the synthesizer, and a piece that
// starts asks for the device.
class SystemLibrary final : public ForwardingLibrary {
 public:
  void start(uint32_t handle, PieceRun run) override {
    next().start(handle, run);
    if (run == PieceRun::play) soundWanted(audio());
  }

 private:
  MidiLibrary& next() override {
    waitForSynth(audio());
    return synthMidiLibrary();
  }
};

class SystemSequencer final : public ForwardingSequencer {
 public:
  bool play(int32_t device, uint32_t generation) override {
    const bool playing = next().play(device, generation);
    if (playing) soundWanted(audio());
    return playing;
  }

 private:
  Sequencer& next() override {
    waitForSynth(audio());
    return synthSequencer();
  }
};

SystemWave systemWave;
SystemLibrary systemLibrary;
SystemSequencer systemSequencer;

// Stops the back-end: its keeper ends, and the device is closed, or, when
// `keepDevice`, only silenced and left open (see leaveAudioForExit).
void closeSystemAudio(bool keepDevice) {
  if (!slot.current) return;
  SystemAudio& a = audio();
  {
    // Looking for a device can block inside the system's sound or message-bus
    // services (seen: a bus read that never returned). Closing must not hang
    // the player's exit on it: after a while the keeper is left to end with the
    // process, holding its own reference to the record; it stops at once if
    // the opening ever completes.
    std::unique_lock<std::mutex> lock(a.wakeMutex);
    if (!a.wake.wait_for(lock, std::chrono::seconds(5), [&] { return a.openingDone; })) {
      a.quitWanted = true;
      a.keeper.detach();
      slot.abandoned = slot.current;
      lock.unlock();
      slot.current.reset();
      std::fputs("harlo: the sound device did not answer; closing without it\n", stderr);
      return;
    }
  }
  finishOpening();
  if (!slot.current) return;
  setWake(a, &SystemAudio::quitWanted);
  a.keeper.join();
  {
    std::lock_guard<std::mutex> lock(a.deviceMutex);
    if (keepDevice && a.deviceOpen) {
      // Both take the audio lock: once they return, the audio thread, which
      // lives on until the process ends, mixes silence from SDL_mixer's own
      // state and touches nothing of ours.
      stopChunk(a);
      Mix_HookMusic(nullptr, nullptr);
      a.deviceOpen = false;
      slot.deviceLeftOpen = true;
    } else {
      closeDevice(a);
    }
    a.pending = {};
  }
  stopMusicDevices();
  if (!slot.deviceLeftOpen) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setEffectsVolumeHook(nullptr);
  slot.current.reset();
}

// The player's effects volume changed (volume.h): at once on the wave that plays.
void applyEffectsVolume() {
  if (!slot.current) return;
  SystemAudio& a = audio();
  std::lock_guard<std::mutex> lock(a.deviceMutex);
  if (a.deviceOpen) Mix_Volume(-1, effectsMixerVolume());
}

void closeSystemBackEnd() {
  closeSystemAudio(false);
  stopMusicDevices();
}

void leaveSystemBackEnd() {
  closeSystemAudio(true);
  stopMusicDevices();
}

}  // namespace

void startSystemAudio() {
  if (slot.current) return;
  useRecordingAudio();
  // A keeper stuck in the system's services still holds SDL.
  if (!slot.abandoned.expired()) return;
  if (slot.deviceLeftOpen) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    slot.deviceLeftOpen = false;
  }
  // The setting is read here, on the caller's thread.
  const std::string soundFont = chosenSoundFont();
  // The audio thread must stop before the synthesizer's static state goes at
  // exit; registered after that state was made, this runs first.
  musicSynthHasSoundFont();
  static const bool closesAtExit = (std::atexit([] { useRecordingAudio(); }), true);
  (void)closesAtExit;
  slot.offReason.clear();
  slot.current = std::make_shared<SystemAudio>();
  installAudio(&systemWave, &systemLibrary, &systemSequencer, closeSystemBackEnd, leaveSystemBackEnd);
  setEffectsVolumeHook(applyEffectsVolume);
  std::shared_ptr<SystemAudio> held = slot.current;
  slot.current->keeper = std::thread([held, soundFont] {
    keepSystemAudio(*held, soundFont);
    // SDL keeps its error message in storage of each thread, which it frees
    // by itself only for threads it made.
    SDL_TLSCleanup();
  });
}

void prepareSystemAudio() { openMusicSynth(std::string(), deviceRate); }

// Linked directly, the back-end was started by startSystemAudio itself; the
// window module's own definitions open the sound module and finish it.
void startSoundModuleOpening(SoundModuleOpened opened) {
  if (opened) opened();
}
void finishSoundModule() {}

bool useSystemAudio() {
  startSystemAudio();
  SystemAudio* a = openedAudio();
  if (a == nullptr) return false;
  std::lock_guard<std::mutex> lock(a->wakeMutex);
  return a->realDevice;
}

std::string soundOffReason() {
  if (!slot.current) return slot.offReason;
  std::lock_guard<std::mutex> lock(audio().wakeMutex);
  return audio().openingDone ? audio().offReason : std::string();
}

bool systemDeviceOpen() {
  SystemAudio* a = openedAudio();
  if (a == nullptr) return false;
  std::lock_guard<std::mutex> lock(a->deviceMutex);
  return a->deviceOpen;
}

std::string systemAudioDriver() {
  if (openedAudio() == nullptr) return "";
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

int systemWaveFrames() {
  SystemAudio* a = openedAudio();
  if (a == nullptr) return 0;
  std::lock_guard<std::mutex> lock(a->deviceMutex);
  return a->deviceOpen && a->chunk ? static_cast<int>(a->chunk->alen / 4) : 0;
}

bool systemWaveSounding() {
  SystemAudio* a = openedAudio();
  if (a == nullptr) return false;
  std::lock_guard<std::mutex> lock(a->deviceMutex);
  return a->deviceOpen && Mix_Playing(0) != 0;
}

bool useOfflineMusic(const std::string& soundFont) {
  useRecordingAudio();
  if (!openMusicSynth(soundFont, deviceRate)) return false;
  installAudio(&recordingWaveDevice(), &synthMidiLibrary(), &synthSequencer(), stopMusicDevices);
  return true;
}

}  // namespace harlo
