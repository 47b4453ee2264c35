#pragma once
// The window's sound back-end and game controllers, which both stand on SDL,
// live in the sound module harlo-sound.so with the game check's wave reader
// (sound_checks_entry.h). The window module does not link it: SDL, SDL_mixer
// and FluidSynth bring some 45 libraries, whose loading would stand between the
// start and the first frame. The window opens the module on a thread of its own
// instead (sound_module_loader.cpp) and reaches it through this table.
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
// starts opening the module and installs devices that wait for it: the first
// sound call, or finishSoundModule, waits until the module is open and starts its
// back-end, which the engine then plays through. The controllers are started on
// the opening thread, before the sound's back-end starts another part of SDL.
// Finishes the opening and starts the sound back-end, once; on the GUI thread.
void finishSoundModule();

}  // namespace harlo
