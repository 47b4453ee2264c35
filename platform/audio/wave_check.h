#pragma once
// Whether the system back-end plays a wave image, asked without a sound device.
//
// The back-end hands the image to SDL_mixer (Mix_LoadWAV_RW), which needs an
// open device; for a RIFF WAVE file it reads the file with SDL's own WAVE
// reader and then converts the samples to the device's format. This asks those
// two steps directly, so a tool can tell an author which waves stay silent.
// Anything that is not a RIFF WAVE file is refused: the games are made of WAVE
// sounds, and another format that SDL_mixer happens to decode would not play
// elsewhere.
#include <cstddef>
#include <cstdint>
#include <string>

namespace harlo {

// true when the image plays; otherwise false with SDL's reason in `why`.
bool waveAcceptable(const uint8_t* image, size_t size, std::string& why);

}  // namespace harlo
