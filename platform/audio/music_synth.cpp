#include "platform/audio/music_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/audio/midi_check.h"
#include "platform/audio/midi_trial.h"
#include "platform/audio/volume.h"
#include "platform/core/settings.h"

namespace harlo {
namespace {

constexpr double synthGain = 0.6;
// Events a piece may send in one render, per frame rendered: 176,400 a second,
// hundreds of times what music holds. A piece that passed every check can still
// pack millions of events into one tick and send them all again on every turn
// of its loop; past the budget its player is stopped (silence, as for a piece
// that does not play) and the rest of its events are dropped, so a render never
// holds the mutex for longer than one pass over the piece.
constexpr int eventsPerFrame = 4;

// One piece on one player of the synthesizer.
struct Piece {
  std::vector<uint8_t> bytes;   // the file as loaded
  fluid_player_t* player = nullptr;
  uint32_t generation = 0;      // sequencer: posted with the end
  bool watchEnd = false;        // sequencer: post the end once
  bool cut = false;             // stopped for sending more events than a render allows
};

int playEvent(void* data, fluid_midi_event_t* event);

struct Synth {
  std::mutex mutex;  // rendering and every change of a player
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::string soundFont;
  int sampleRate = 0;
  bool soundFontLoaded = false;
  int soundFontId = FLUID_FAILED;
  int eventsLeft = 0;  // of this render's budget
  Piece library;
  Piece sequencer;

  ~Synth() { destroy(); }

  // Under `mutex`.
  void dropPlayer(Piece& piece) {
    if (piece.player == nullptr) return;
    fluid_player_stop(piece.player);
    delete_fluid_player(piece.player);
    piece.player = nullptr;
    piece.watchEnd = false;
    if (synth != nullptr) fluid_synth_all_sounds_off(synth, -1);
  }

  // Under `mutex`: a new player on `piece.bytes`, not started.
  bool makePlayer(Piece& piece, int loop) {
    dropPlayer(piece);
    if (synth == nullptr || piece.bytes.empty()) return false;
    // Each piece starts from the synthesizer's reset state, whatever played before.
    fluid_synth_system_reset(synth);
    piece.player = new_fluid_player(synth);
    if (piece.player == nullptr) return false;
    piece.cut = false;
    fluid_player_set_playback_callback(piece.player, playEvent, &piece);
    if (fluid_player_add_mem(piece.player, piece.bytes.data(), piece.bytes.size()) != FLUID_OK) {
      delete_fluid_player(piece.player);
      piece.player = nullptr;
      return false;
    }
    fluid_player_set_loop(piece.player, loop);
    return true;
  }

  void destroy() {
    std::lock_guard<std::mutex> lock(mutex);
    dropPlayer(library);
    dropPlayer(sequencer);
    library.bytes.clear();
    sequencer.bytes.clear();
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
    synth = nullptr;
    settings = nullptr;
    soundFont.clear();
    sampleRate = 0;
    soundFontLoaded = false;
    soundFontId = FLUID_FAILED;
  }
};

Synth& state() {
  static Synth s;
  return s;
}

// Runs on the audio thread, inside renderMusic (the mutex is held): hands the
// player's events to the synthesizer within the render's budget.
int playEvent(void* data, fluid_midi_event_t* event) {
  Piece& piece = *static_cast<Piece*>(data);
  Synth& s = state();
  if (piece.cut) return FLUID_OK;
  if (s.eventsLeft <= 0) {
    piece.cut = true;
    fluid_player_stop(piece.player);
    return FLUID_OK;
  }
  --s.eventsLeft;
  return fluid_synth_handle_midi_event(s.synth, event);
}

// Runs on the audio thread, inside renderMusic (the mutex is held).
int sequencerTick(void* data, int tick) {
  Piece& piece = *static_cast<Piece*>(data);
  if (piece.watchEnd && piece.player != nullptr && tick >= fluid_player_get_total_ticks(piece.player)) {
    piece.watchEnd = false;
    postPieceEnd(piece.generation);
  }
  return FLUID_OK;
}

class FluidLibrary final : public MidiLibrary {
 public:
  void configure(int32_t volume, int32_t repeats) override {
    volume_ = std::clamp(volume, 0, 10);
    repeats_ = repeats;
  }
  bool load(uint32_t* handle, const char* fileName) override {
    std::vector<uint8_t> bytes;
    if (handle == nullptr || !loadMidiFile(fileName, bytes)) return false;
    Synth& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.dropPlayer(s.library);
    s.library.bytes = std::move(bytes);
    handle_ = ++lastHandle_;
    *handle = handle_;
    return true;
  }
  void prepare(uint32_t handle) override {
    if (handle == 0 || handle != handle_) return;
    Synth& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Repeats below 0 loop for ever; 0 and 1 both play once.
    if (s.makePlayer(s.library, repeats_ < 0 ? -1 : std::max(repeats_, 1))) {
      fluid_synth_set_gain(s.synth, static_cast<float>(synthGain * volume_ / 10.0));
    }
  }
  void locate(uint32_t handle, int32_t measure, int32_t tick) override {
    if (handle == 0 || handle != handle_) return;
    Synth& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Measures are not kept: only the start of the piece is a measure boundary.
    if (s.library.player != nullptr && measure == 0) fluid_player_seek(s.library.player, std::max(tick, 0));
  }
  void start(uint32_t handle, PieceRun run) override {
    if (handle == 0 || handle != handle_) return;
    Synth& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.library.player == nullptr) return;
    if (run == PieceRun::play) {
      fluid_player_play(s.library.player);
    } else {
      fluid_player_stop(s.library.player);
      fluid_synth_all_notes_off(s.synth, -1);
    }
  }
  void halt() override {
    Synth& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.library.player != nullptr) fluid_player_stop(s.library.player);
    if (s.synth != nullptr) fluid_synth_all_sounds_off(s.synth, -1);
  }
  void release(uint32_t handle) override {
    if (handle == 0 || handle != handle_) return;
    Synth& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.dropPlayer(s.library);
    s.library.bytes.clear();
    handle_ = 0;
  }
  // The halt is carried out before halt returns, so the library is never busy.
  LibraryStatus status() override { return LibraryStatus::idle; }
  LibraryStatus awaitHalt(uint32_t) override { return LibraryStatus::idle; }

 private:
  int32_t volume_ = 10;
  int32_t repeats_ = 1;
  uint32_t handle_ = 0;
  uint32_t lastHandle_ = 0;
};

class FluidSequencer final : public Sequencer {
 public:
  bool open(const char* fileName, int32_t* device) override {
    std::vector<uint8_t> bytes;
    if (device == nullptr || !loadMidiFile(fileName, bytes)) return false;
    Synth& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.dropPlayer(s.sequencer);
    s.sequencer.bytes = std::move(bytes);
    device_ = ++lastDevice_;
    if (device_ <= 0) device_ = lastDevice_ = 1;
    *device = device_;
    return true;
  }
  bool play(int32_t device, uint32_t generation) override {
    if (device == 0 || device != device_) return false;
    Synth& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.makePlayer(s.sequencer, 1)) return false;
    fluid_synth_set_gain(s.synth, static_cast<float>(synthGain));
    s.sequencer.generation = generation;
    s.sequencer.watchEnd = true;
    fluid_player_set_tick_callback(s.sequencer.player, sequencerTick, &s.sequencer);
    if (fluid_player_play(s.sequencer.player) != FLUID_OK) {
      s.dropPlayer(s.sequencer);
      return false;
    }
    return true;
  }
  void close(int32_t device) override {
    if (device == 0 || device != device_) return;
    Synth& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.dropPlayer(s.sequencer);
    s.sequencer.bytes.clear();
    device_ = 0;
  }

 private:
  int32_t device_ = 0;
  int32_t lastDevice_ = 0;
};

FluidLibrary& fluidLibrary() {
  static FluidLibrary instance;
  return instance;
}

FluidSequencer& fluidSequencer() {
  static FluidSequencer instance;
  return instance;
}

}  // namespace

std::string chosenSoundFont() { return userSetting("soundFont", defaultSoundFont); }

bool openMusicSynth(const std::string& soundFont, int sampleRate) {
  Synth& s = state();
  if (s.synth != nullptr && s.soundFont == soundFont && s.sampleRate == sampleRate) return true;
  closeMusicSynth();
  silenceFluidSynth();
  fluid_settings_t* settings = new_fluid_settings();
  if (settings == nullptr) return false;
  fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(settings, "synth.gain", synthGain);
  // Only the samples of the instruments a piece selects are read (on its program
  // changes, from the SoundFont file): a piece uses a handful of a SoundFont's
  // instruments, so most of its samples never take memory.
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  // More voices than the General MIDI modules of the games' time had (24 to
  // 64); each voice the synthesizer keeps costs about 10 KiB.
  fluid_settings_setint(settings, "synth.polyphony", 128);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (synth == nullptr) {
    delete_fluid_settings(settings);
    return false;
  }
  const int id = soundFont.empty() ? FLUID_FAILED : fluid_synth_sfload(synth, soundFont.c_str(), 1);
  const bool loaded = id != FLUID_FAILED;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.settings = settings;
  s.synth = synth;
  s.soundFont = soundFont;
  s.sampleRate = sampleRate;
  s.soundFontLoaded = loaded;
  s.soundFontId = id;
  return true;
}

bool loadMusicSoundFont(const std::string& soundFont) {
  Synth& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.synth == nullptr || s.soundFontLoaded || soundFont.empty()) return false;
  s.soundFontId = fluid_synth_sfload(s.synth, soundFont.c_str(), 1);
  s.soundFontLoaded = s.soundFontId != FLUID_FAILED;
  s.soundFont = soundFont;
  return s.soundFontLoaded;
}

bool musicSilent() {
  Synth& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.synth == nullptr) return true;
  for (const Piece* piece : {&s.library, &s.sequencer}) {
    if (piece->player != nullptr && fluid_player_get_status(piece->player) == FLUID_PLAYER_PLAYING) return false;
  }
  return fluid_synth_get_active_voice_count(s.synth) == 0;
}

void stopMusicEffects() {
  Synth& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.synth == nullptr) return;
  fluid_synth_reverb_on(s.synth, -1, 0);
  fluid_synth_chorus_on(s.synth, -1, 0);
}

void closeMusicSynth() { state().destroy(); }

bool musicSynthHasSoundFont() {
  Synth& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.synth != nullptr && s.soundFontLoaded;
}

void stopMusicDevices() {
  Synth& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.dropPlayer(s.library);
  s.dropPlayer(s.sequencer);
  s.library.bytes.clear();
  s.sequencer.bytes.clear();
}

void renderMusic(int16_t* stereo, int frames) {
  if (frames <= 0) return;
  Synth& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.synth == nullptr) {
    std::memset(stereo, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
    return;
  }
  s.eventsLeft = frames * eventsPerFrame;
  fluid_synth_write_s16(s.synth, frames, stereo, 0, 2, stereo, 1, 2);
  applyMusicVolume(stereo, frames * 2);
}

MidiLibrary& synthMidiLibrary() { return fluidLibrary(); }
Sequencer& synthSequencer() { return fluidSequencer(); }

}  // namespace harlo
