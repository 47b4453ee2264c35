#pragma once
// The window's sound back-end and game controllers, which both stand on SDL,
// live in the sound module harlo-sound.so with the game check's wave reader
// (sound_checks_entry.h). The window module does not link it: SDL, SDL_mixer
// and FluidSynth bring some 45 libraries, whose loading would stand between the
// start and the first frame (and, on another thread, would hold the loader's
// lock while Qt opens its plug-ins). The window opens the module on a thread of
// its own after its first frame instead (sound_module_loader.cpp) and reaches
// it through this table.
#include <string>
#include <vector>

#include "platform/core/pad_buttons.h"

namespace harlo {

struct PadEvent;

// The functions of audio.h, audio_system.h and platform/pad/game_controllers.h
// of the same names, in the module.
struct SoundModuleEntries {
  void (*startSystemAudio)();
  std::string (*soundOffReason)();
  bool (*startGameControllers)();
  void (*stopGameControllers)();
  int (*controllerWatchDescriptor)();
  void (*drainControllerWatch)();
  int (*rescanControllers)();
  int (*openControllerCount)();
  std::vector<PadEvent> (*pollControllers)();
  bool (*attachVirtualController)();
  void (*setVirtualButton)(PadButton button, bool pressed);
  void (*detachVirtualController)();
  void (*prepareSystemAudio)();
  // Frees what SDL keeps for the calling thread, before a thread of ours ends.
  void (*endThread)();
};

constexpr const char* soundModuleFile = "harlo-sound.so";
constexpr const char* soundModuleEntriesSymbol = "harloSoundModuleEntries";
using SoundModuleEntriesFunction = const SoundModuleEntries* (*)();

// The window's side (sound_module_loader.cpp). startSystemAudio (audio.h) there
// installs devices that keep what is asked of them, answering as the module's
// back-end would; the module is opened on a thread of its own once
// startSoundModuleOpening is called (the window calls it after its first
// frame), and finishSoundModule, on the GUI thread, starts the module's
// back-end and hands it what was kept. A call whose answer only the back-end can
// give (the sequencer's) opens the module itself and waits for it. The
// controllers are started on the opening thread, before the sound's back-end
// starts another part of SDL.

// Called on the opening thread once the module is open (or failed to): it must
// only queue finishSoundModule for the GUI thread.
using SoundModuleOpened = void (*)();
// Starts opening the module, unless that was started.
void startSoundModuleOpening(SoundModuleOpened opened);
// Finishes the opening (waiting for it, starting it when it was not) and starts
// the sound back-end with what the devices kept, once; on the GUI thread.
void finishSoundModule();

}  // namespace harlo
