#include "shell/reader/reader_volume.h"

#include <string>

#include "platform/audio/volume.h"
#include "platform/core/settings.h"

namespace harlo {
namespace {

bool remembered = false;

int percentSetting(const char* key, int fallback) {
  const std::string text = userSetting(key, "");
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return fallback;
  const int value = std::stoi(text);
  return value <= 100 ? value : fallback;
}

void apply(const AudioVolumes& volumes) {
  setAudioVolumes(volumes);
  if (!remembered) return;
  // A settings file that cannot be written costs the player only the memory
  // of the volume; the volume itself is already in force.
  const AudioVolumes v = audioVolumes();
  storeUserSettings(
      {{"musicVolume", std::to_string(v.music)}, {"effectsVolume", std::to_string(v.effects)}, {"muted", v.muted ? "1" : "0"}});
}

}  // namespace

void loadVolumeSettings(bool remember) {
  setAudioVolumes({percentSetting("musicVolume", 100), percentSetting("effectsVolume", 100),
                   percentSetting("muted", 0) == 1});
  remembered = remember;
}

void setMusicVolume(int percent) {
  AudioVolumes v = audioVolumes();
  v.music = percent;
  apply(v);
}

void setEffectsVolume(int percent) {
  AudioVolumes v = audioVolumes();
  v.effects = percent;
  apply(v);
}

void toggleMute() {
  AudioVolumes v = audioVolumes();
  v.muted = !v.muted;
  apply(v);
}

}  // namespace harlo
