#include "scene/engine_records.h"

#include "gfx/pixel_rows.h"
#include "gfx/transitions.h"
#include "input/event_latch.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recording.h"
#include "scene/blink.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "script/commands.h"
#include "script/stepper.h"
#include "sound/midi_player.h"
#include "sound/wave_player.h"

namespace harlo {

void resetEngineRecords() {
  resetDriverState();
  resetEventLatch();
  resetTransitionEngine();
  resetPresenterState();
  resetBlinkClocks();
  seedBlinkRandom();
  useRecordingAudio();
  // The players stop what they hold on the recording devices, whose record is
  // then emptied of those stops.
  resetMidiPlayer();
  midiScratch() = MidiScratch{};
  stopWave();
  clearAudioRecord();
  resetCommandsRun();
  setStepBounds(stepReadLimit, stepJumpLimit);
  useRowKernels(bestRowKernels());
}

}  // namespace harlo
