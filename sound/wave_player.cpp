/*
 * Keeps one record of the wave handed to the device. A playing wave is stopped before the next is
 * collected, because collectMember overwrites the image that the device may still be reading.
 */
#include "sound/wave_player.h"

#include <cstring>

#include "platform/audio/audio.h"
#include "platform/core/trace.h"
#include "sound/member_image.h"

namespace harlo {

WavePlayer& wavePlayer() {
  static WavePlayer player{};
  return player;
}

bool playWave(MemberStream* stream, const char* name, WaveRepeat repeat) {
  if (stream == nullptr) return false;
  WavePlayer& p = wavePlayer();
  if (p.wavePlaying == 1) stopWave();
  if (name == nullptr) name = "";
  // Any earlier wave has been stopped by now, so a member that fails to load leaves silence.
  if (!collectMember(stream, name, p.waveImage)) {
    if (tracing() && *name) [[unlikely]] trace("wave %s is not in wa: silence", name);
    return false;
  }
  p.loop = repeat == WaveRepeat::loop ? 1 : 0;
  std::strncpy(p.name, name, sizeof p.name - 1);
  p.name[sizeof p.name - 1] = '\0';
  waveDevice().play(p.waveImage.data(), p.waveImage.size(), p.loop == 1);
  p.wavePlaying = 1;
  return true;
}

void stopWave() {
  WavePlayer& p = wavePlayer();
  if (p.wavePlaying != 1) return;
  // The device stops reading the image before it is released.
  waveDevice().stopAll();
  p.waveImage = {};
  p.name[0] = '\0';
  p.loop = 0;
  p.wavePlaying = 0;
}

}  // namespace harlo
