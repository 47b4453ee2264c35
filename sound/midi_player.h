#pragma once
// MIDI playback: the midi command plays a MIDI member of "wa", extracted to the
// file "temp", through back-end 0 (the sequencer: plays once, its end restarts the
// piece) or back-end 1 (the library: loops by itself). "stop" means silence.
//
// Owns the MidiPlayer record and the file "temp", which lies where the saves go
// (platform/core/save_location.h). Only a "temp" this run wrote is the
// player's: when something already stands at the name as the first piece
// starts, it is left alone and the pieces go to "harlo-temp" instead, removed
// at the end in the same way. Calls the member stream, the scene state's midi
// slot and the platform's sequencer and MIDI library (platform/audio/audio.h).
// Every call comes from the GUI thread. The end of a sequencer piece arrives
// from the audio thread as a generation number, which the host hands to
// midiEnded on its GUI thread (deliverMidiEnds drains the platform's default
// queue); an end of a piece that was stopped or replaced since is ignored, so
// no chain of restarts can outlive the piece.
//
// Limits: a member that inflates past 64 MiB is not played; a stop waits at most
// 250 ms (asleep, on the library's signal) for the library to have halted.
#include <cstdint>
#include <string>

#include "platform/core/files.h"

namespace harlo {

// The scratch file the pieces are written to, and how its writes went, so that
// the host can tell the user once that the music cannot sound.
struct MidiScratch {
  std::string path;           // settled at the first piece of a run; "" before
  bool tempTaken = false;     // something not the run's own stood at "temp"
  bool tempIsFolder = false;  // ... and it is a folder
  bool written = false;       // the run wrote `path`: it is the run's to remove
  uint32_t writes = 0;        // writes tried
  WriteResult lastWrite;
};

MidiScratch& midiScratch();

// The two ways a piece is played, by the numbers the runner's state files show.
enum class MidiBackend : int32_t {
  sequencer = 0,  // plays once; its end restarts the piece
  library = 1,    // loops by itself
};

struct MidiPlayer {
  MidiBackend backend;
  int32_t midiPlaying;      // 1 from a successful start until stopMidi
  int32_t sequencerDevice;  // the sequencer device opened on "temp"
  uint32_t libraryHandle;   // the handle the library stores when it loads "temp"
  uint32_t generation;      // numbers each start; an end notification of another is stale
  char name[100];           // what is playing, for the runner's state ("" when silent)
};

MidiPlayer& midiPlayer();
// Start values of the driver: back-end 1, nothing playing (a piece still
// playing is stopped first).
void resetMidiPlayer();

// True when the piece named in the midi slot started.
bool playMidi();
void stopMidi();
// Sends the play command to the sequencer again; false on failure.
bool replayMidi();
// The end of piece `generation` reached the GUI thread (the sequencer's end
// notification); restarts it only when it is the piece now playing on back-end 0.
void midiEnded(uint32_t generation);
// Hands the ends queued by the platform (when the host installed no hook of its
// own) to midiEnded; for hosts that poll on their GUI thread.
void deliverMidiEnds();
// Switches to `backend` and starts the midi slot's piece there from its
// beginning; the one selected now changes nothing. A value that is neither
// (one cast from a number) selects the other.
void selectMidiBackend(MidiBackend backend);
MidiBackend currentBackend();
// Deletes the scratch file this run wrote, and no other (the driver's shutdown).
void removeMidiScratchFile();

}  // namespace harlo
