#pragma once
// The system back-end: SDL2_mixer, with only SDL's audio subsystem, plays the
// waves (each image loaded from memory with Mix_LoadWAV_RW, one channel, so a new
// wave replaces the old), and the music synthesizer (music_synth.h) is rendered
// into the same device through Mix_HookMusic. The device is 44100 Hz, 16-bit
// stereo; SDL converts for hardware that differs.
//
// useSystemAudio or startSystemAudio (audio.h) opens it, on a thread of its own
// that makes the synthesizer first (the music devices wait only for that), then
// opens the device and loads the SoundFont into the synthesizer before it is
// first rendered; a wave asked for before the device is open starts when it is.
// The silent driver runs without a SoundFont or effects, at a long period.
// When no device opens, SDL's "dummy" driver
// is chosen explicitly so that the game runs on, silent; the SDL_AUDIODRIVER
// and SDL_DISKAUDIOFILE variables choose SDL's driver as usual ("disk" writes the
// output to a file). useRecordingAudio closes it again.
#include <string>

namespace harlo {

// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", "disk", ...), or ""
// when the system back-end is not installed.
std::string systemAudioDriver();

// Makes the synthesizer that startSystemAudio's thread would make first, ahead of
// it, on a thread that has ended (or is otherwise known to be done) before
// startSystemAudio is called: the window's opening thread of the sound module,
// so that the first piece does not wait for the synthesizer.
void prepareSystemAudio();

// Whether the device is open now: it closes after two seconds in which nothing
// sounded (its thread would only mix silence) and opens again, on the same
// driver, when a wave or a piece starts.
bool systemDeviceOpen();

// The wave the device holds: its length in device frames (0: none), and whether
// it is sounding now.
int systemWaveFrames();
bool systemWaveSounding();

// Music through the synthesizer with `soundFont` and no device: the caller
// renders it with renderMusic (tests, benchmarks). Waves are recorded as by the
// recording back-end. False when no synthesizer could be made.
bool useOfflineMusic(const std::string& soundFont);

}  // namespace harlo
