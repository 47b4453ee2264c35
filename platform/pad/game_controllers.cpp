/*
 * Keeps one SDL game-controller session in file-level state: the subsystem, an inotify watch, the
 * open pads and an optional virtual one. startGameControllers comes first, and until it succeeds
 * the rescan, the poll and the virtual attach do nothing. A change in the device folder makes the
 * watch descriptor readable; the host drains it and rescans, which brings the open list in line
 * with what SDL sees. Polling turns SDL's queue into PadEvents and rescans by itself when the
 * queue reported a device change. stopGameControllers closes everything and resets the state.
 */
#include "platform/pad/game_controllers.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>

namespace harlo {
namespace {

// All on the GUI thread.
struct Controllers {
  // Stays set after a failed start, so the subsystem is not tried again on each call.
  bool tried = false;
  bool running = false;
  int watch = -1;            // inotify descriptor
  bool watchingInput = false;  // on /dev/input (else on /dev, for it to appear)
  std::vector<SDL_GameController*> open;
  SDL_Joystick* virtualStick = nullptr;
  // SDL's device index when the virtual pad was attached, -1 while there is none. It only tells
  // whether one is attached, since indexes shift as devices come and go.
  int virtualIndex = -1;
};

Controllers pads;

// Indexed by the numeric value of PadButton, so the order must follow that enum. It is read both
// ways: padButtonOf searches it, setVirtualButton indexes it.
constexpr SDL_GameControllerButton sdlButtons[padButtonCount] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

// Leaves `button` untouched and returns false for a button outside the table, such as the guide
// button or a stick click; pollControllers then drops the event.
bool padButtonOf(Uint8 sdlButton, PadButton& button) {
  for (int i = 0; i < padButtonCount; ++i) {
    if (sdlButtons[i] == sdlButton) {
      button = static_cast<PadButton>(i);
      return true;
    }
  }
  return false;
}

// When inotify is not available the descriptor stays -1 and the start still succeeds; controllers
// then turn up only through a rescan or a poll.
void watchFolders() {
  pads.watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (pads.watch < 0) return;
  // A device node is made first and given its permissions after; both count.
  pads.watchingInput = inotify_add_watch(pads.watch, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB) >= 0;
  if (!pads.watchingInput) inotify_add_watch(pads.watch, "/dev", IN_CREATE | IN_DELETE);
}

// Compares instance ids, which stay with a device while it is connected, unlike device indexes.
bool isOpen(SDL_JoystickID id) {
  return std::any_of(pads.open.begin(), pads.open.end(), [id](SDL_GameController* c) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
  });
}

}  // namespace

bool startGameControllers() {
  if (pads.tried) return pads.running;
  pads.tried = true;
  // Both hints have to be set before the subsystem is initialised, which is when SDL reads them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // There is no SDL window to have the focus: the Qt window takes the events.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  pads.running = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads.running) return false;
  // The sound's devices are not the window's business. (The joysticks' own
  // events must stay: SDL makes the controllers' events out of them.)
  SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
  SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
  watchFolders();
  return true;
}

void stopGameControllers() {
  if (!pads.running) return;
  // The virtual stick and the open controllers are closed while the subsystem still runs, because
  // their handles mean nothing after it quits.
  detachVirtualController();
  for (SDL_GameController* c : pads.open) SDL_GameControllerClose(c);
  pads.open.clear();
  if (pads.watch >= 0) close(pads.watch);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Clears `tried` as well, so a later start initialises SDL afresh.
  pads = Controllers{};
}

int controllerWatchDescriptor() { return pads.watch; }

void drainControllerWatch() {
  if (pads.watch < 0) return;
  alignas(inotify_event) char buffer[4096];
  // What the events say does not matter, only that the descriptor stops being readable. It is
  // non-blocking, so the read fails once the queue is empty and the loop ends.
  while (read(pads.watch, buffer, sizeof buffer) > 0) {
  }
  // The folder of devices may have appeared meanwhile.
  if (!pads.watchingInput && inotify_add_watch(pads.watch, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB) >= 0)
    pads.watchingInput = true;
}

int rescanControllers() {
  if (!pads.running) return 0;
  // SDL looks for devices when its joysticks are updated.
  SDL_GameControllerUpdate();
  // remove_if asks once per element, so closing inside the predicate closes each vanished
  // controller exactly once.
  pads.open.erase(std::remove_if(pads.open.begin(), pads.open.end(),
                                 [](SDL_GameController* c) {
                                   if (SDL_GameControllerGetAttached(c)) return false;
                                   SDL_GameControllerClose(c);
                                   return true;
                                 }),
                  pads.open.end());
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // Without the isOpen test a controller would be opened again at each rescan, and its buttons'
    // owner listed twice.
    if (!SDL_IsGameController(i) || isOpen(SDL_JoystickGetDeviceInstanceID(i))) continue;
    // A controller that fails to open is left out and gets another chance at the next rescan.
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads.open.push_back(c);
  }
  return openControllerCount();
}

int openControllerCount() { return static_cast<int>(pads.open.size()); }

std::vector<PadEvent> pollControllers() {
  std::vector<PadEvent> events;
  if (!pads.running) return events;
  SDL_Event event;
  bool devicesChanged = false;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        PadButton button;
        if (padButtonOf(event.cbutton.button, button))
          events.push_back({button, event.type == SDL_CONTROLLERBUTTONDOWN});
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_JOYDEVICEADDED:
      case SDL_JOYDEVICEREMOVED:
        devicesChanged = true;
        break;
      default:
        break;
    }
  }
  // Done after the queue is empty, so that a burst of device events costs one rescan. Events that
  // the rescan itself queues wait for the next poll.
  if (devicesChanged) rescanControllers();
  return events;
}

bool attachVirtualController() {
  if (!pads.running || pads.virtualIndex >= 0) return pads.virtualIndex >= 0;
  pads.virtualIndex =
      SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (pads.virtualIndex < 0) return false;
  // This handle is what setVirtualButton writes to; without it that call does nothing.
  pads.virtualStick = SDL_JoystickOpen(pads.virtualIndex);
  return pads.virtualStick != nullptr;
}

void setVirtualButton(PadButton button, bool pressed) {
  const int i = static_cast<int>(button);
  if (!pads.virtualStick || i < 0 || i >= padButtonCount) return;
  // SDL applies the new state at its next joystick update, so the press shows up in a later poll,
  // and only once a rescan has opened the pad.
  SDL_JoystickSetVirtualButton(pads.virtualStick, sdlButtons[i], pressed ? 1 : 0);
}

void detachVirtualController() {
  if (pads.virtualIndex < 0) return;
  if (pads.virtualStick) SDL_JoystickClose(pads.virtualStick);
  // The device index may have moved since it was attached.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickIsVirtual(i)) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  pads.virtualStick = nullptr;
  pads.virtualIndex = -1;
}

}  // namespace harlo
