#pragma once
// The game check's questions to the sound layer, asked without a device:
// whether the system back-end plays a wave image, and (midi_check.h) whether a
// MIDI file plays.
//
// The back-end hands a wave to SDL_mixer (Mix_LoadWAV_RW), which needs an open
// device; for a RIFF WAVE file it reads the file with SDL's own WAVE reader and
// then converts the samples to the device's format. waveAcceptable asks those
// two steps directly. Anything that is not a RIFF WAVE file is refused: the
// games are made of WAVE sounds, and another format that SDL_mixer happens to
// decode would not play elsewhere.
//
// The program does not link SDL: there the wave answers come from the sound
// module (harlo-sound.so), opened at the first question
// (sound_checks_loader.cpp); tests and tools link it directly (wave_check.cpp).
// MIDI answers come from the MIDI check everywhere (its trial runs in the
// checker program).
#include <cstddef>
#include <cstdint>
#include <string>

namespace harlo {

// true when the questions below can be answered; otherwise false with the
// reason (the sound module does not open, the MIDI checker does not start) in
// `why`.
bool soundChecksAvailable(std::string& why);
// true when the image plays; otherwise false with SDL's reason in `why`.
bool waveAcceptable(const uint8_t* image, size_t size, std::string& why);

}  // namespace harlo
