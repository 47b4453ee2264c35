#include "platform/audio/volume.h"

#include <algorithm>
#include <atomic>

#include "platform/audio/audio_recording.h"

namespace harlo {
namespace {

constexpr uint32_t fullGain = 65536;

// Written on the GUI thread. What the other threads read (the audio thread
// renders with the gain; the device's keeper thread sets the wave channel's
// volume when it opens the device again) is kept in atomics of its own.
AudioVolumes current;
std::atomic<uint32_t> gain{fullGain};
std::atomic<int> mixerVolume{128};
std::atomic<EffectsVolumeHook> effectsHook{nullptr};

}  // namespace

void setAudioVolumes(const AudioVolumes& volumes) {
  current.music = std::clamp(volumes.music, 0, 100);
  current.effects = std::clamp(volumes.effects, 0, 100);
  current.muted = volumes.muted;
  gain.store(current.muted ? 0 : static_cast<uint32_t>(current.music) * fullGain / 100);
  mixerVolume.store(current.muted ? 0 : current.effects * 128 / 100);
  audioRecord().volumes = current;
  if (EffectsVolumeHook hook = effectsHook.load()) hook();
}

void setEffectsVolumeHook(EffectsVolumeHook hook) { effectsHook.store(hook); }

AudioVolumes audioVolumes() { return current; }

uint32_t musicGain() { return gain.load(std::memory_order_relaxed); }

int effectsMixerVolume() { return mixerVolume.load(std::memory_order_relaxed); }

void applyMusicVolume(int16_t* samples, int count) {
  const uint32_t g = musicGain();
  if (g == fullGain) return;
  for (int i = 0; i < count; ++i) samples[i] = static_cast<int16_t>((int64_t{samples[i]} * g) >> 16);
}

}  // namespace harlo
