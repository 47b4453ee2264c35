#pragma once
// The player's volumes as the reader sets them: music and sound effects in
// steps of volumeStep percent from 0 to 100, and a mute toggle (M), applied at
// once through the audio back-end (platform/audio/volume.h) and remembered in
// harlo.conf as "musicVolume", "effectsVolume" (0 to 100) and "muted" (0 or 1)
// by the window; the headless runner reads them but never writes them.
namespace harlo {

constexpr int volumeStep = 10;

// From the user's settings (full volume, not muted, where they hold nothing
// usable); `remember` says whether later changes are written back.
void loadVolumeSettings(bool remember);
void setMusicVolume(int percent);
void setEffectsVolume(int percent);
void toggleMute();

}  // namespace harlo
