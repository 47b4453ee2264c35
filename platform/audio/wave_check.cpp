/*
 * Tests a wave image in stages, from its size and tags through a load by SDL to the set-up of a
 * conversion, and the first to fail ends the check with its reason in `why`.
 */
#include "platform/audio/sound_checks.h"

#include <SDL.h>

#include <climits>
#include <cstring>

#include "platform/audio/midi_check.h"

namespace harlo {
namespace {

// The format the system back-end opens its device in (audio_system.cpp).
constexpr int deviceRate = 44100;
constexpr SDL_AudioFormat deviceFormat = AUDIO_S16SYS;
constexpr int deviceChannels = 2;

}  // namespace

bool soundChecksAvailable(std::string& why) { return midiChecksAvailable(why); }

bool waveAcceptable(const uint8_t* image, size_t size, std::string& why) {
  // The tag tests below read bytes 0 to 11, and SDL takes the size as an int.
  if (image == nullptr || size < 12 || size > INT_MAX) {
    why = size == 0 ? "it is empty" : "it is too short to be a WAVE file";
    if (size > INT_MAX) why = "it is larger than 2 GiB";
    return false;
  }
  if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) {
    why = "it is not a RIFF WAVE file";
    return false;
  }
  SDL_RWops* source = SDL_RWFromConstMem(image, static_cast<int>(size));
  if (source == nullptr) {
    why = SDL_GetError();
    return false;
  }
  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close `source` itself, on failure too, so no path here does.
  if (SDL_LoadWAV_RW(source, 1, &spec, &samples, &length) == nullptr) {
    why = SDL_GetError();
    return false;
  }
  SDL_FreeWAV(samples);
  SDL_AudioCVT conversion;
  // 0 means no conversion is needed and 1 that one is; only a negative result refuses.
  if (SDL_BuildAudioCVT(&conversion, spec.format, spec.channels, static_cast<int>(spec.freq), deviceFormat,
                        deviceChannels, deviceRate) < 0) {
    why = SDL_GetError();
    return false;
  }
  if (length == 0) {
    why = "it holds no samples";
    return false;
  }
  return true;
}

}  // namespace harlo
