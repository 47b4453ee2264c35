#pragma once
// Sound: the wave and MIDI players and the sound step of each scene update.
//
// Owns the WavePlayer and MidiPlayer records (wave_player.h, midi_player.h) and
// the file "temp". May call the archive's member stream, the script's scene
// state and the platform's audio layer (platform/audio/audio.h), nothing above.
namespace harlo {

struct MemberStream;

// The stream of "wa" that waves and music are read from (nullptr: none). The game
// driver attaches it at start and detaches it at shutdown; a stream with members
// starts the MIDI checker in the background.
void attachSoundStream(MemberStream* stream);
MemberStream* soundStreamAttached();

// Starts the wave whose slot is dirty, then stops the music and starts the piece
// whose slot is dirty (none for "stop"), and clears both slots.
void dispatchSound();

}  // namespace harlo
