// The window's side of the sound module (sound_module.h): the functions of
// audio.h, audio_system.h and game_controllers.h that the window calls, over the
// module opened on a thread of its own.
//
// The opening thread opens the module, starts the game controllers and makes the
// music synthesizer (which the first piece would otherwise wait for); the GUI
// thread joins it before it reads what the thread wrote, so the thread's work
// happens before everything the GUI thread then does with SDL (the sound's
// keeper thread included, which starts only after the join).
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/audio/forwarding_devices.h"
#include "platform/audio/sound_module.h"
#include "platform/core/program_module.h"
#include "platform/pad/game_controllers.h"

namespace harlo {
namespace {

struct SoundModuleOpening {
  std::thread thread;
  const SoundModuleEntries* entries = nullptr;  // written by the thread; read after the join
  std::string error;                            // the same
  bool started = false;   // GUI thread: the thread was started
  bool joined = false;    // GUI thread
  bool finished = false;  // GUI thread: the sound back-end was started (or found missing)
};
SoundModuleOpening opening;

void startOpening() {
  if (opening.started) return;
  opening.started = true;
  opening.thread = std::thread([] {
    std::string error;
    const SoundModuleEntries* entries = nullptr;
    if (void* module = openProgramModule(soundModuleFile, error)) {
      if (auto entriesOf =
              reinterpret_cast<SoundModuleEntriesFunction>(programModuleSymbol(module, soundModuleEntriesSymbol, error)))
        entries = entriesOf();
    }
    if (entries) {
      entries->startGameControllers();
      entries->prepareSystemAudio();
      entries->endThread();
    }
    opening.entries = entries;
    opening.error = error;
  });
}

// The module once open, nullptr when it does not open; waits for the opening.
const SoundModuleEntries* openedModule() {
  startOpening();
  if (!opening.joined) {
    opening.thread.join();
    opening.joined = true;
  }
  return opening.entries;
}

// The module when it was asked for, without asking for it.
const SoundModuleEntries* moduleIfOpened() { return opening.started ? openedModule() : nullptr; }

// The back-end installed until the module's own is: its close only waits for the
// opening, so that no thread of ours is left running at exit.
void closeWaiting() {
  if (opening.started) openedModule();
}

// Each call waits for the module and its back-end, then goes to the back-end the
// module installed (or to the recording one when it did not open).
class WaitingWave final : public WaveDevice {
 public:
  void play(const uint8_t* image, size_t size, bool loop) override {
    finishSoundModule();
    waveDevice().play(image, size, loop);
  }
  void stopAll() override {
    finishSoundModule();
    waveDevice().stopAll();
  }
};

class WaitingLibrary final : public ForwardingLibrary {
  MidiLibrary& next() override {
    finishSoundModule();
    return midiLibrary();
  }
};

class WaitingSequencer final : public ForwardingSequencer {
  Sequencer& next() override {
    finishSoundModule();
    return sequencer();
  }
};

WaitingWave waitingWave;
WaitingLibrary waitingLibrary;
WaitingSequencer waitingSequencer;

}  // namespace

void startSystemAudio() {
  startOpening();
  if (opening.finished) {
    if (const SoundModuleEntries* module = openedModule()) module->startSystemAudio();
    return;
  }
  installAudio(&waitingWave, &waitingLibrary, &waitingSequencer, closeWaiting);
}

void finishSoundModule() {
  if (opening.finished) return;
  opening.finished = true;
  // Either replaces the waiting devices, so none of them is called again.
  if (const SoundModuleEntries* module = openedModule()) {
    module->startSystemAudio();
  } else {
    useRecordingAudio();
    std::fprintf(stderr, "harlo: sound is off: the sound module does not open (%s)\n", opening.error.c_str());
  }
}

std::string soundOffReason() {
  if (!opening.finished) return "";
  const SoundModuleEntries* module = openedModule();
  return module ? module->soundOffReason() : "the sound module does not open (" + opening.error + ")";
}

bool startGameControllers() {
  const SoundModuleEntries* module = openedModule();
  return module && module->startGameControllers();
}

void stopGameControllers() {
  if (const SoundModuleEntries* module = moduleIfOpened()) module->stopGameControllers();
}

int controllerWatchDescriptor() {
  const SoundModuleEntries* module = moduleIfOpened();
  return module ? module->controllerWatchDescriptor() : -1;
}

void drainControllerWatch() {
  if (const SoundModuleEntries* module = moduleIfOpened()) module->drainControllerWatch();
}

int rescanControllers() {
  const SoundModuleEntries* module = moduleIfOpened();
  return module ? module->rescanControllers() : 0;
}

int openControllerCount() {
  const SoundModuleEntries* module = moduleIfOpened();
  return module ? module->openControllerCount() : 0;
}

std::vector<PadEvent> pollControllers() {
  const SoundModuleEntries* module = moduleIfOpened();
  return module ? module->pollControllers() : std::vector<PadEvent>{};
}

bool attachVirtualController() {
  const SoundModuleEntries* module = moduleIfOpened();
  return module && module->attachVirtualController();
}

void setVirtualButton(PadButton button, bool pressed) {
  if (const SoundModuleEntries* module = moduleIfOpened()) module->setVirtualButton(button, pressed);
}

void detachVirtualController() {
  if (const SoundModuleEntries* module = moduleIfOpened()) module->detachVirtualController();
}

}  // namespace harlo
