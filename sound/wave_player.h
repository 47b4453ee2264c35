#pragma once
// Wave playback: the wave and wavel commands play one WAVE member of "wa" once or
// in a loop. The member is collected whole into memory and handed to the
// platform's wave device; only one wave sounds at a time.
#include <cstdint>
#include <vector>

namespace harlo {

struct MemberStream;

struct WavePlayer {
  int32_t wavePlaying;            // 1 from hand-over to the device until stopWave
  std::vector<uint8_t> waveImage; // the whole wave file the device may be reading
  char name[100];                 // what was handed over, for the runner's state
  int32_t loop;
};

WavePlayer& wavePlayer();

// 1 when a wave was handed to the device, 0 otherwise.
int playWave(MemberStream* stream, const char* name, int loop);
void stopWave();

}  // namespace harlo
