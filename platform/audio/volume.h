#pragma once
// The player's own volumes, over whatever the game asks for: music and sound
// effects, each 0 to 100 percent, and a mute that silences both without
// forgetting them. A change takes effect at once, also on a piece or a wave
// that is already sounding:
//   music    every rendered frame of the synthesizer is scaled (linear in the
//            amplitude: 50 % halves the level), on top of the gain the
//            game's library calls set;
//   effects  the wave channel's volume in SDL_mixer (0 to 128), set again
//            whenever the device opens; the system back-end, which may live
//            in a module of its own, installs the hook that sets it at once.
// The recording back-end keeps the volumes in AudioRecord::volumes, so tests
// and the headless runner can see what a listener would hear.
//
// Safe to call from the GUI thread at any time; the audio thread reads the
// music gain without a lock.
#include <cstdint>

namespace harlo {

struct AudioVolumes {
  int music = 100;    // percent
  int effects = 100;  // percent
  bool muted = false;
};

// Clamps each percentage to 0..100 and applies them.
void setAudioVolumes(const AudioVolumes& volumes);
AudioVolumes audioVolumes();

// The music's gain as applied, out of 65536 (0 when muted).
uint32_t musicGain();
// The effects' volume as SDL_mixer takes it, 0 to 128 (0 when muted).
int effectsMixerVolume();
// Scales `samples` interleaved 16-bit samples by the music gain.
void applyMusicVolume(int16_t* samples, int count);

// Called by setAudioVolumes after a change, on its thread (nullptr: none).
using EffectsVolumeHook = void (*)();
void setEffectsVolumeHook(EffectsVolumeHook hook);

}  // namespace harlo
