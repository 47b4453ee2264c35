#include "sound/sound_dispatch.h"

#include <cstring>

#include "archive/member_stream.h"
#include "platform/audio/midi_check.h"
#include "platform/core/trace.h"
#include "script/scene_state.h"
#include "sound/midi_player.h"
#include "sound/wave_player.h"

namespace harlo {
namespace {

MemberStream* attachedStream = nullptr;

}  // namespace

void attachSoundStream(MemberStream* stream) {
  attachedStream = stream;
  // A game with sounds may soon ask for music: the MIDI checker gets going
  // meanwhile, so the first piece does not wait for its start.
  // Entry 0 tells without walking the whole index, as a count would.
  if (stream != nullptr && memberSize(stream->archive, 0) >= 0) startMidiChecker();
}
MemberStream* soundStreamAttached() { return attachedStream; }

void dispatchSound() {
  if (getSlot(slotWave) == 1) {
    playWave(attachedStream, slotName(slotWave), getSlot(slotWavel) == 1 ? WaveRepeat::loop : WaveRepeat::once);
    clearSlot(slotWave);
  }
  if (getSlot(slotMidi) == 1) {
    stopMidi();
    if (std::strcmp(slotName(slotMidi), "stop") != 0 && !playMidi() && tracing() && *slotName(slotMidi)) [[unlikely]]
      trace("midi %s is not in wa or does not play: silence", slotName(slotMidi));
    clearSlot(slotMidi);
  }
}

}  // namespace harlo
