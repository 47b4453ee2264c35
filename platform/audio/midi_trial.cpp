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

// A synthesizer as small as a trial needs: a few voices, no effects.
fluid_settings_t* trialSettings() {
  fluid_settings_t* settings = new_fluid_settings();
  if (settings == nullptr) return nullptr;
  fluid_settings_setint(settings, "synth.reverb.active", 0);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_settings_setint(settings, "synth.polyphony", 16);
  return settings;
}

}  // namespace

void prepareMidiTrials() {
  static std::once_flag once;
  std::call_once(once, [] {
    silenceFluidSynth();
    if (fluid_settings_t* settings = trialSettings()) {
      if (fluid_synth_t* synth = new_fluid_synth(settings)) delete_fluid_synth(synth);
      delete_fluid_settings(settings);
    }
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
  delete_fluid_settings(settings);
  return playable;
}

}  // namespace harlo
