#include "platform/audio/midi_trial.h"

#include <fluidsynth.h>

#include <mutex>

namespace harlo {

void silenceFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
  });
}

namespace {

// The settings of a synthesizer as small as a trial needs: a few voices, no
// effects. Made once and shared by every trial's synthesizer, which only reads
// them: making settings walks the sound cards for FluidSynth's MIDI and audio
// drivers each time (about half a millisecond), and their values are the same
// for every trial. nullptr when they cannot be made.
fluid_settings_t* trialSettings() {
  static fluid_settings_t* const shared = [] {
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return settings;
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.polyphony", 16);
    return settings;
  }();
  return shared;
}

}  // namespace

void prepareMidiTrials() {
  static std::once_flag once;
  std::call_once(once, [] {
    silenceFluidSynth();
    if (fluid_settings_t* settings = trialSettings())
      if (fluid_synth_t* synth = new_fluid_synth(settings)) delete_fluid_synth(synth);
  });
}

bool midiPlayable(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return false;
  silenceFluidSynth();
  fluid_settings_t* settings = trialSettings();
  if (settings == nullptr) return false;
  bool playable = false;
  if (fluid_synth_t* synth = new_fluid_synth(settings)) {
    if (fluid_player_t* player = new_fluid_player(synth)) {
      if (fluid_player_add_mem(player, data, size) == FLUID_OK && fluid_player_play(player) == FLUID_OK) {
        int16_t frames[64 * 2];
        fluid_synth_write_s16(synth, 64, frames, 0, 2, frames, 1, 2);
        playable = fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
                   fluid_player_get_total_ticks(player) > 0;
      }
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
  }
  return playable;
}

}  // namespace harlo
