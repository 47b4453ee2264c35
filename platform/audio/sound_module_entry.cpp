// The sound module's table for the window (sound_module.h).
#include <SDL.h>

#include <type_traits>

#include "platform/audio/audio.h"
#include "platform/audio/sound_module.h"
#include "platform/pad/game_controllers.h"

namespace {

const harlo::SoundModuleEntries entries{
    harlo::startSystemAudio,
    harlo::soundOffReason,
    harlo::startGameControllers,
    harlo::stopGameControllers,
    harlo::controllerWatchDescriptor,
    harlo::drainControllerWatch,
    harlo::rescanControllers,
    harlo::openControllerCount,
    harlo::pollControllers,
    harlo::attachVirtualController,
    harlo::setVirtualButton,
    harlo::detachVirtualController,
    SDL_TLSCleanup,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const harlo::SoundModuleEntries* harloSoundModuleEntries() {
  return &entries;
}

// The type the window casts the symbol to.
static_assert(std::is_same_v<decltype(&harloSoundModuleEntries), harlo::SoundModuleEntriesFunction>);
