// The window's side of the sound module (sound_module.h): the functions of
// audio.h, audio_system.h and game_controllers.h that the window calls, over the
// module opened on a thread of its own once the first frame is shown.
//
// Until then the devices keep what the engine asks of them and answer as the
// module's would: a wave to play, the library's settings and its piece (a load
// is answered by the MIDI check the module's library makes too, and its piece
// gets the handle that library gives a first piece), with the calls made on that
// piece. Once the module is open its back-end is started and given the kept
// state, in order. The sequencer, whose play needs the synthesizer's answer,
// waits for the module instead; no game uses it before its menus are shown.
//
// The opening thread opens the module, starts the game controllers and makes the
// music synthesizer; the GUI thread joins it before it reads what the thread
// wrote, so the thread's work happens before everything the GUI thread then does
// with SDL (the sound's keeper thread included, which starts only after the join).
#include <malloc.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/audio/forwarding_devices.h"
#include "platform/audio/midi_check.h"
#include "platform/audio/sound_module.h"
#include "platform/core/program_module.h"
#include "platform/pad/game_controllers.h"

namespace harlo {
namespace {

struct SoundModuleOpening {
  std::thread thread;
  const SoundModuleEntries* entries = nullptr;  // written by the thread; read after the join
  std::string error;                            // the same
  SoundModuleOpened opened = nullptr;           // called by the thread as it ends
  bool started = false;   // GUI thread: the thread was started
  bool joined = false;    // GUI thread
  bool finished = false;  // GUI thread: the sound back-end was started (or found missing)
};
SoundModuleOpening opening;

void startOpening() {
  if (opening.started) return;
  opening.started = true;
  opening.thread = std::thread([opened = opening.opened] {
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
    if (opened) opened();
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

// The back-end installed until the module's own is: its close only waits for an
// opening under way, so that no thread of ours is left running at exit.
void closeWaiting() {
  if (opening.started) openedModule();
}

// What the engine asked of the devices before the module was open (GUI thread).
struct LibraryCall {
  enum class What { configure, prepare, locate, start, halt } what;
  int32_t first = 0;
  int32_t second = 0;
};

struct KeptSound {
  bool wave = false;  // a wave plays: the image stays the engine's until stopAll
  const uint8_t* image = nullptr;
  size_t size = 0;
  bool loop = false;
  bool configured = false;  // the library's settings before its piece was loaded
  int32_t volume = 0;
  int32_t repeats = 0;
  bool pieceLoaded = false;  // a piece is loaded and not released
  std::string pieceFile;
  std::vector<LibraryCall> calls;  // made since the piece was loaded, in order
};
KeptSound kept;

// A fresh library gives its first piece this handle.
constexpr uint32_t firstHandle = 1;

// The settings made since the last load count as the settings a next load sees.
void foldSettings() {
  for (const LibraryCall& call : kept.calls) {
    if (call.what != LibraryCall::What::configure) continue;
    kept.configured = true;
    kept.volume = call.first;
    kept.repeats = call.second;
  }
  kept.calls.clear();
}

void replayKeptSound() {
  MidiLibrary& library = midiLibrary();
  if (kept.configured) library.configure(kept.volume, kept.repeats);
  uint32_t handle = 0;
  if (kept.pieceLoaded && library.load(&handle, kept.pieceFile.c_str())) {
    for (const LibraryCall& call : kept.calls) {
      switch (call.what) {
        case LibraryCall::What::configure: library.configure(call.first, call.second); break;
        case LibraryCall::What::prepare: library.prepare(handle); break;
        case LibraryCall::What::locate: library.locate(handle, call.first, call.second); break;
        case LibraryCall::What::start: library.start(handle, static_cast<PieceRun>(call.first)); break;
        case LibraryCall::What::halt: library.halt(); break;
      }
    }
  }
  if (kept.wave) waveDevice().play(kept.image, kept.size, kept.loop);
  kept = KeptSound{};
}

class KeepingWave final : public WaveDevice {
 public:
  void play(const uint8_t* image, size_t size, bool loop) override {
    kept.wave = true;
    kept.image = image;
    kept.size = size;
    kept.loop = loop;
  }
  void stopAll() override {
    kept.wave = false;
    kept.image = nullptr;
  }
};

// Answers as the module's library does: its handles, a halt carried out at once.
class KeepingLibrary final : public MidiLibrary {
 public:
  void configure(int32_t volume, int32_t repeats) override {
    if (kept.pieceLoaded) {
      kept.calls.push_back({LibraryCall::What::configure, volume, repeats});
    } else {
      kept.configured = true;
      kept.volume = volume;
      kept.repeats = repeats;
    }
  }
  bool load(uint32_t* handle, const char* fileName) override {
    std::vector<uint8_t> bytes;
    // A load that fails changes nothing, there as here.
    if (handle == nullptr || !loadMidiFile(fileName, bytes)) return false;
    foldSettings();
    kept.pieceLoaded = true;
    kept.pieceFile = fileName;
    *handle = firstHandle;
    return true;
  }
  void prepare(uint32_t handle) override { keep(handle, {LibraryCall::What::prepare}); }
  void locate(uint32_t handle, int32_t measure, int32_t tick) override {
    keep(handle, {LibraryCall::What::locate, measure, tick});
  }
  void start(uint32_t handle, PieceRun run) override {
    keep(handle, {LibraryCall::What::start, static_cast<int32_t>(run)});
  }
  void halt() override {
    if (kept.pieceLoaded) kept.calls.push_back({LibraryCall::What::halt});
  }
  void release(uint32_t handle) override {
    if (!kept.pieceLoaded || handle != firstHandle) return;
    foldSettings();
    kept.pieceLoaded = false;
    kept.pieceFile.clear();
  }
  LibraryStatus status() override { return LibraryStatus::idle; }
  LibraryStatus awaitHalt(uint32_t) override { return LibraryStatus::idle; }

 private:
  static void keep(uint32_t handle, LibraryCall call) {
    if (kept.pieceLoaded && handle == firstHandle) kept.calls.push_back(call);
  }
};

class WaitingSequencer final : public ForwardingSequencer {
  Sequencer& next() override {
    finishSoundModule();
    return sequencer();
  }
};

KeepingWave keepingWave;
KeepingLibrary keepingLibrary;
WaitingSequencer waitingSequencer;

}  // namespace

void startSystemAudio() {
  if (opening.finished) {
    if (const SoundModuleEntries* module = openedModule()) module->startSystemAudio();
    return;
  }
  installAudio(&keepingWave, &keepingLibrary, &waitingSequencer, closeWaiting);
}

void startSoundModuleOpening(SoundModuleOpened opened) {
  if (opening.started) return;
  opening.opened = opened;
  startOpening();
}

void finishSoundModule() {
  if (opening.finished) return;
  opening.finished = true;
  // Either replaces the keeping devices, so none of them is called again.
  if (const SoundModuleEntries* module = openedModule()) {
    module->startSystemAudio();
  } else {
    useRecordingAudio();
    std::fprintf(stderr, "harlo: sound is off: the sound module does not open (%s)\n", opening.error.c_str());
  }
  replayKeptSound();
  // Opening the module and its libraries left their temporaries in the heap,
  // which glibc keeps for later.
  malloc_trim(0);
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
