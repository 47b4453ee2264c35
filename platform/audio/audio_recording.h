#pragma once
// The recording back-end: no device, nothing sounds. It keeps what would be
// heard (the wave image and whether it loops, the bytes of the piece and which
// device plays it) and a log of every call, for tests and the headless runner.
//
// Files are read and checked as the system back-end reads and checks them (the
// same MIDI check), so a piece that would not play there does not "play" here.
// A sequencer piece never ends by itself: endSequencerPiece ends it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/volume.h"

namespace harlo {

struct AudioRecord {
  std::vector<std::string> calls;    // "wave.play 1000 loop", "library.load temp 0", ...
  bool wavePlaying = false;
  std::vector<uint8_t> waveImage;    // a copy of the image the wave device plays
  bool waveLoop = false;
  int musicDevice = -1;              // -1 silence, 0 the sequencer, 1 the library
  std::vector<uint8_t> music;        // the piece that sounds
  bool musicLoops = false;
  uint32_t sequencerGeneration = 0;  // of the sequencer's play in progress
  bool sequencerEndPending = false;  // that play has not reached its end yet
  bool haltNeverEnds = false;        // the library stays busy after a halt, as a hung one would
  AudioVolumes volumes;              // the player's volumes as last set (volume.h)
};

// The one record, filled while the recording back-end is installed.
AudioRecord& audioRecord();
// Empties the record and forgets open devices and loaded pieces; the volumes
// stay those in force.
void clearAudioRecord();
// The sequencer's piece reaches its end: posts that end (once per play). False
// when no sequencer play is in progress.
bool endSequencerPiece();

}  // namespace harlo
