#pragma once
// MIDI playback: the midi command plays a MIDI member of "wa", extracted to the
// file "temp", through back-end 0 (the sequencer: plays once, its end restarts the
// piece) or back-end 1 (the library: loops by itself). "stop" means silence.
#include <cstdint>

namespace harlo {

struct MidiPlayer {
  int32_t backend;      // 0 sequencer, 1 library
  int32_t midiPlaying;
  int32_t sequencerDevice;  // the sequencer device opened on "temp"
  uint32_t libraryHandle;   // the handle the library stores when it loads "temp"
  uint32_t generation;      // numbers each start; an end notification of another is stale
  char name[100];           // what is playing, for the runner's state
};

MidiPlayer& midiPlayer();
// Start values of the driver: back-end 1, nothing playing.
void resetMidiPlayer();

// 0 when the piece named in the midi slot started, -1 otherwise.
int playMidi();
void stopMidi();
// Sends the play command to the sequencer again; -1 on failure.
int replayMidi();
// The end of piece `generation` reached the GUI thread (the sequencer's end
// notification); restarts it only when it is the piece now playing on back-end 0.
void midiEnded(uint32_t generation);
void selectMidiBackend(int value);
int currentBackend();
// Deletes "temp" when this run wrote it (the driver's shutdown).
void removeMidiScratchFile();

}  // namespace harlo
