// A stand-in for harlo-sound.so beside sound_module_loader_tests: its
// controllers take 200 ms to start, as a cold disk or a loaded machine makes the
// real module's opening slow; its back-end is the recording one.
#include <chrono>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/sound_module.h"
#include "platform/pad/game_controllers.h"
#include "tests/sound/slow_sound_module.h"

namespace {

using namespace harlo;

SlowModuleLog slowLog;

const SoundModuleEntries entries{
    .startSystemAudio =
        [] {
          slowLog.backEndStarted = true;
          useRecordingAudio();
        },
    .soundOffReason = [] { return std::string("slow module"); },
    .startGameControllers =
        [] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          slowLog.controllersThread = std::this_thread::get_id();
          return true;
        },
    .stopGameControllers = [] { slowLog.controllersStopped = true; },
    .controllerWatchDescriptor = [] { return -1; },
    .drainControllerWatch = [] {},
    .rescanControllers = [] { return 0; },
    .openControllerCount = [] { return 0; },
    .pollControllers = [] { return std::vector<PadEvent>{}; },
    .attachVirtualController = [] { return false; },
    .setVirtualButton = [](PadButton, bool) {},
    .detachVirtualController = [] {},
    .prepareSystemAudio = [] {},
    .endThread = [] {},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SoundModuleEntries* harloSoundModuleEntries() {
  return &entries;
}

extern "C" __attribute__((visibility("default"))) SlowModuleLog* harloSlowModuleLog() { return &slowLog; }
