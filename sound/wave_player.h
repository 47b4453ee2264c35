#pragma once
// Wave playback: the wave and wavel commands play one WAVE member of "wa" once or
// in a loop. The member is collected whole into memory and handed to the
// platform's wave device (platform/audio/audio.h); only one wave sounds at a
// time. Called from the GUI thread only.
//
// Limits: a member that inflates past 64 MiB is not played. The image is not
// parsed here; what the device cannot play stays silent but counts as playing.
#include <cstdint>
#include <vector>

namespace harlo {

struct MemberStream;

struct WavePlayer {
  int32_t wavePlaying;            // 1 from hand-over to the device until stopWave
  std::vector<uint8_t> waveImage; // the whole wave file the device may be reading
  char name[100];                 // what was handed over, for the runner's state
  int32_t loop;                   // 1 when it loops
};

WavePlayer& wavePlayer();

// Whether a wave plays once or loops until it is stopped.
enum class WaveRepeat { once, loop };
// True when a wave was handed to the device.
bool playWave(MemberStream* stream, const char* name, WaveRepeat repeat);
void stopWave();

}  // namespace harlo
