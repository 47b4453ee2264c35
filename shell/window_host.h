#pragma once
// What the window procedure needs of the program that hosts the window, beyond
// the engine's WindowServices: closing, the message boxes, the web page, the
// popup menu, the check marks of the MIDI entries, what the user is told of
// saves, and full screen. It speaks in the window's own terms (menus, commands,
// boxes), so it belongs to the shell; the engine below never sees it.
//
// The Qt window implements it for real; the headless runner records the calls.
#include <cstdint>

#include "platform/core/display_mode.h"
#include "sound/midi_player.h"

namespace harlo {

enum class SlotAction : uint8_t { saveOver, load };

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // Asks the window to close exactly as its close button does; the host then
  // destroys it, which calls windowDestroyed(), and ends its loop.
  virtual void closeWindow() = 0;
  // A modal message box owned by the window with one OK button. Timers keep being
  // delivered while it is open; the idle tick does not run (the host marks that in
  // WindowState::modalDepth around the box).
  virtual void showCreditBox(const char* utf8Caption, const char* utf8Text) = 0;
  // A modal warning box without an owner (the full-screen error).
  virtual void showWarningBox(const char* utf8Caption, const char* utf8Text) = 0;
  // Opens the maker's web page in the desktop's browser; nothing on a headless host.
  virtual void openWebPage() = 0;
  // Shows the popup menu with its top-left corner at client point (x, y); the
  // chosen entry comes back as a command. `backend` sets the MIDI check marks.
  virtual void showPopupMenu(int x, int y, MidiBackend backend) = 0;
  // Check marks of the MIDI back-end entries 1792 (the sequencer) and 2048 (the
  // library) wherever the window's menus have them.
  virtual void setMidiBackendChecks(MidiBackend backend) = 0;
  // A save the user made, or a write of the flags kept across games, failed: a
  // modal box owned by the window with `utf8Text` (what was lost, the folder, the
  // system's reason). A runner without a window prints it and ends with status 1.
  virtual void showSaveFailure(const char* utf8Text) = 0;
  // Slot `slot` was saved: a short note over the picture for about two seconds,
  // never drawn into the game's own picture; the slot menus show the new date.
  virtual void showSaveNote(int slot, const char* utf8Text) = 0;
  // Before the reader's own save over slot `slot` (1 to 5, or the quick slot 6)
  // that holds a save, or a load of it, which loses the position on the screen:
  // true to go on. A window asks when the user wants to be asked; a host
  // without one never asks.
  virtual bool confirmSlotAction(SlotAction action, int slot) {
    (void)action;
    (void)slot;
    return true;
  }
  // The save screen (F2 for saving, F3 for loading), where the host has one.
  virtual void showSaveScreen(bool saving) { (void)saving; }
  // The reading layer saved or loaded slot `slot` of its own (the save screen,
  // the quick slot's keys and entries), after any question: a host that
  // records the play writes it down.
  virtual void slotTaken(bool saving, int slot) {
    (void)saving;
    (void)slot;
  }
  // The first save kept in the user's own folder instead of the game's: a modal
  // box owned by the window with `utf8Text`, which says where the saves go.
  virtual void showSaveFolder(const char* utf8Text) = 0;
  // A file of the player's own beside the saves (the seen text, the music's
  // scratch file) cannot be written or is left alone: a line on standard error
  // and, in a window, a note over the picture for some seconds. Never a box.
  virtual void showWriteNotice(const char* utf8Text) = 0;

  // Full screen. The display mode is never really switched: listing modes and
  // "changing" to one are answered by the host from what the screen can show, and
  // the window itself goes full screen with the picture scaled.
  // Mode `index` of the primary display; false when the platform has no such index.
  virtual bool displayMode(int index, DisplayMode& mode) = 0;
  // Asks for 640 x 480 at `bitsPerPixel` for the time of full screen; true on success.
  virtual bool changeDisplayMode(int width, int height, int bitsPerPixel) = 0;
  // Gives the display back the user's own mode.
  virtual void restoreDisplayMode() = 0;
  // Strips caption and menu bar and covers the screen; the picture is drawn scaled
  // with its aspect kept.
  virtual void enterFullScreenWindow() = 0;
  // Puts caption, menu bar and the windowed size back.
  virtual void leaveFullScreenWindow() = 0;
};

// Installs the host the window procedure talks to; nullptr installs one that does
// nothing and lists no display modes.
void setWindowHost(WindowHost* host);
WindowHost* windowHost();

}  // namespace harlo
