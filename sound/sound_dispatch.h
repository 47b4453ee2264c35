#pragma once
// The sound step of each scene update: starts the wave and the music whose slots
// the script marked dirty.
namespace harlo {

struct MemberStream;

// The stream of "wa" that waves and music are read from (nullptr: none). The game
// driver attaches it at start and detaches it at shutdown.
void attachSoundStream(MemberStream* stream);
MemberStream* soundStreamAttached();

void dispatchSound();

}  // namespace harlo
