#pragma once
// The music synthesizer: one FluidSynth synthesizer whose SoundFont is loaded once
// and kept, with the two MIDI devices over it (audio.h): the library layer of
// back-end 1, which loops its piece by itself with no gap, and the sequencer of
// back-end 0, which plays its piece once and posts its end when the player's
// tick reaches the piece's last tick.
//
// Every file is read whole (at most 64 MiB) and checked with both MIDI gates before
// a player gets it. The synthesizer is rendered by renderMusic, on the audio
// thread (the system back-end hooks it into SDL_mixer) or by a test; every change
// of a player happens under the same mutex as rendering, so a player is never
// deleted while the synthesizer runs it. Nothing here blocks on a player.
#include <cstdint>
#include <string>

#include "platform/audio/audio.h"

namespace harlo {

// The SoundFont that plays when the setting "soundFont" (HARLO_SOUNDFONT) names none.
constexpr const char* defaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";
// The setting's SoundFont, or the default.
std::string chosenSoundFont();

// Creates the synthesizer at `sampleRate` with `soundFont` (synth.gain 0.6).
// When it already exists with the same SoundFont and rate, does nothing. False
// when no synthesizer could be made; a SoundFont that does not load leaves a
// synthesizer that plays silence (pieces still run and end), as does an empty
// name. Only the samples of the instruments a piece selects are read.
bool openMusicSynth(const std::string& soundFont, int sampleRate = 44100);
// Loads `soundFont` into the synthesizer made without one (its name is then
// the synthesizer's); false when there is no such synthesizer or it does not load.
bool loadMusicSoundFont(const std::string& soundFont);
// True when no piece plays and no voice sounds.
bool musicSilent();
// Turns reverb and chorus off, for a device nobody hears.
void stopMusicEffects();
// Stops both devices and deletes the synthesizer.
void closeMusicSynth();
// True when the synthesizer exists and its SoundFont loaded.
bool musicSynthHasSoundFont();
// Stops both devices' pieces and silences every voice; the synthesizer stays.
void stopMusicDevices();

// Renders `frames` frames of interleaved stereo 16-bit samples; silence when
// there is no synthesizer.
void renderMusic(int16_t* stereo, int frames);

MidiLibrary& synthMidiLibrary();
Sequencer& synthSequencer();

}  // namespace harlo
