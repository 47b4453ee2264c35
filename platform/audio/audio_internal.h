#pragma once
// Between the files of the audio layer: the instances each back-end installs.
#include "platform/audio/audio.h"

namespace harlo {

// Installs three devices. `close`, when given, is how the back-end they belong to
// shuts down: useRecordingAudio calls it before the recording devices go back in.
// `leave`, when given, is its shutdown for the end of the process
// (leaveAudioForExit); without it `close` serves.
using AudioBackEndClose = void (*)();
void installAudio(WaveDevice* wave, MidiLibrary* library, Sequencer* sequencer, AudioBackEndClose close = nullptr,
                  AudioBackEndClose leave = nullptr);

WaveDevice& recordingWaveDevice();
MidiLibrary& recordingMidiLibrary();
Sequencer& recordingSequencer();

}  // namespace harlo
