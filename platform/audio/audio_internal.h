#pragma once
// Between the files of the audio layer: the instances each back-end installs.
#include "platform/audio/audio.h"

namespace harlo {

void installAudio(WaveDevice* wave, MidiLibrary* library, Sequencer* sequencer);

WaveDevice& recordingWaveDevice();
MidiLibrary& recordingMidiLibrary();
Sequencer& recordingSequencer();

// Sets the wave channel's volume from effectsMixerVolume (volume.h) when the
// system back-end's device is open; it is set again whenever the device opens.
void applySystemEffectsVolume();

// Closes the system back-end when it is open (the recording one goes back in).
void closeSystemAudio();

}  // namespace harlo
