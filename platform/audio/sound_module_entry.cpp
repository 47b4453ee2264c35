// The sound module's table for the window (sound_module.h).
#include <SDL.h>

#include <type_traits>

#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sound_module.h"
#include "platform/pad/game_controllers.h"

namespace {

// Designated initializers must follow the order of the fields in SoundModuleEntries. A field left
// out would be null, and the window calls through the table without checking its entries.
const harlo::SoundModuleEntries entries{
    .startSystemAudio = harlo::startSystemAudio,
    .soundOffReason = harlo::soundOffReason,
    .startGameControllers = harlo::startGameControllers,
    .stopGameControllers = harlo::stopGameControllers,
    .controllerWatchDescriptor = harlo::controllerWatchDescriptor,
    .drainControllerWatch = harlo::drainControllerWatch,
    .rescanControllers = harlo::rescanControllers,
    .openControllerCount = harlo::openControllerCount,
    .pollControllers = harlo::pollControllers,
    .attachVirtualController = harlo::attachVirtualController,
    .setVirtualButton = harlo::setVirtualButton,
    .detachVirtualController = harlo::detachVirtualController,
    .prepareSystemAudio = harlo::prepareSystemAudio,
    .endThread = SDL_TLSCleanup,
};

}  // namespace

// C linkage keeps the name unmangled, so it must stay spelled as in soundModuleEntriesSymbol; the
// assertion below compares only the type.
extern "C" __attribute__((visibility("default"))) const harlo::SoundModuleEntries* harloSoundModuleEntries() {
  // The table is static, so the caller frees nothing and the pointer holds while the module stays
  // loaded.
  return &entries;
}

// The type the window casts the symbol to.
static_assert(std::is_same_v<decltype(&harloSoundModuleEntries), harlo::SoundModuleEntriesFunction>);
