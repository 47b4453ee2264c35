#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>

#include "platform/audio/audio_internal.h"
#include "platform/audio/midi_check.h"
#include "platform/audio/music_synth.h"

namespace harlo {
namespace {

constexpr int deviceRate = 44100;
constexpr int deviceChunk = 1024;  // frames per callback, about 23 ms

bool systemOpen = false;
bool realDevice = false;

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

bool openMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudioDevice(deviceRate, AUDIO_S16SYS, 2, deviceChunk, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

bool useSystemAudio() {
  if (systemOpen) return realDevice;
  useRecordingAudio();
  bool real = openMixer();
  if (!real) {
    // SDL never falls back to its silent driver on its own.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool silent = openMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!silent) return false;
  }
  Mix_AllocateChannels(1);
  openMusicSynth(chosenSoundFont(), deviceRate);
  Mix_HookMusic(renderHook, nullptr);
  installAudio(&mixerWave(), &synthMidiLibrary(), &synthSequencer());
  systemOpen = true;
  realDevice = real && systemAudioDriver() != "dummy";
  return realDevice;
}

void closeSystemAudio() {
  if (!systemOpen) return;
  systemOpen = false;
  realDevice = false;
  mixerWave().stopAll();
  Mix_HookMusic(nullptr, nullptr);
  stopMusicDevices();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string systemAudioDriver() {
  if (!systemOpen) return "";
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

bool useOfflineMusic(const std::string& soundFont) {
  useRecordingAudio();
  if (!openMusicSynth(soundFont, deviceRate)) return false;
  installAudio(&recordingWaveDevice(), &synthMidiLibrary(), &synthSequencer());
  return true;
}

}  // namespace harlo
