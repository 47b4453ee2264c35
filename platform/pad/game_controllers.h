#pragma once
// Game controllers through SDL's game-controller support (SDL 2.26): any pad
// SDL has a mapping for, plugged in before or during play, reported as the
// buttons of platform/core/pad_buttons.h. The left stick and the triggers are
// not used.
//
// Nothing polls while no controller is connected: SDL's joystick subsystem is
// only asked again when the folder of input devices (/dev/input, or /dev
// while it does not exist) changes, which an inotify descriptor tells the
// host; the host then rescans, and pumps SDL's events (pollControllers) at a
// frame's pace only while a controller is open.
//
// Start it before any other thread initialises a part of SDL (the sound's
// keeper thread does), on the GUI thread or on a thread the GUI thread joins
// before it makes SDL calls of its own (the window's opening thread of the sound
// module, platform/audio/sound_module.h): SDL's subsystem bookkeeping is not
// safe across threads. SDL's own signal handlers are left out, so SIGINT and
// SIGTERM stay the program's.
#include <vector>

#include "platform/core/pad_buttons.h"

namespace harlo {

struct PadEvent {
  PadButton button;
  bool pressed;
};

// True when SDL's game-controller subsystem runs (started once; later calls
// report the first one's result).
bool startGameControllers();
void stopGameControllers();

// A descriptor that becomes readable when input devices come or go, or -1.
int controllerWatchDescriptor();
// Reads what the descriptor has to say; the host then rescans.
void drainControllerWatch();
// Opens the controllers that are plugged in and closes those that are gone;
// the number now open.
int rescanControllers();
int openControllerCount();
// SDL's pending events: the buttons of open controllers, pressed and let go,
// in order; controllers added or removed are opened or closed on the way.
std::vector<PadEvent> pollControllers();

// For tests: a virtual controller SDL maps as a game controller
// (SDL_JoystickAttachVirtual), its buttons set by hand; false when SDL has
// none to give. A rescan opens it as a real one would be.
bool attachVirtualController();
void setVirtualButton(PadButton button, bool pressed);
void detachVirtualController();

}  // namespace harlo
