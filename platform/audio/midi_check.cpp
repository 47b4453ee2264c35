#include "platform/audio/midi_check.h"

#include <fluidsynth.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>

#include "platform/core/files.h"
#include "platform/core/midi_file.h"

namespace harlo {

void silenceFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
  });
}

bool midiPlayable(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return false;
  silenceFluidSynth();
  fluid_settings_t* settings = new_fluid_settings();
  if (settings == nullptr) return false;
  fluid_settings_setint(settings, "synth.reverb.active", 0);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_settings_setint(settings, "synth.polyphony", 16);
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

namespace {

// FluidSynth computes its tables (conversions, interpolation) when the first
// synthesizer of a process is made, some milliseconds of work. Made once here,
// they are inherited by every trial's child instead of being computed again in
// each.
void prepareTrials() {
  static std::once_flag once;
  std::call_once(once, [] {
    silenceFluidSynth();
    if (fluid_settings_t* settings = new_fluid_settings()) {
      if (fluid_synth_t* synth = new_fluid_synth(settings)) delete_fluid_synth(synth);
      delete_fluid_settings(settings);
    }
  });
}

}  // namespace

bool midiPlayableWithin(const uint8_t* data, size_t size, int deadlineMs) {
  if (data == nullptr || size == 0) return false;
  prepareTrials();
  int answerPipe[2];
  if (::pipe2(answerPipe, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(answerPipe[0]);
    ::close(answerPipe[1]);
    return false;
  }
  if (child == 0) {
    // The child only tries the file and answers; it leaves with _exit so that
    // none of the parent's exit work (its files, its sound device) runs twice.
    // It dies with the parent, and the parent's quit signals are not its own.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const int quit : {SIGTERM, SIGINT, SIGHUP}) std::signal(quit, SIG_DFL);
    ::close(answerPipe[0]);
    const char answer = midiPlayable(data, size) ? 1 : 0;
    const ssize_t written = ::write(answerPipe[1], &answer, 1);
    ::_exit(written == 1 ? 0 : 1);
  }
  ::close(answerPipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  char answer = 0;
  bool answered = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd waiting{answerPipe[0], POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) answered = ::read(answerPipe[0], &answer, 1) == 1;
    break;
  }
  ::close(answerPipe[0]);
  // A child that did not answer is still inside the synthesizer: it is stopped.
  if (!answered) ::kill(child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return answered && answer == 1;
}

bool midiAccepted(const uint8_t* data, size_t size) {
  return readMidiFile(data, size).fault == MidiFault::none && midiPlayableWithin(data, size, kMidiTrialDeadlineMs);
}

bool loadMidiFile(const char* fileName, std::vector<uint8_t>& bytes) {
  constexpr size_t limit = 64u << 20;
  bytes.clear();
  return fileName != nullptr && readFile(fileName, bytes, limit) && midiAccepted(bytes.data(), bytes.size());
}

}  // namespace harlo
