#pragma once
// The reading layer: the player's comforts over the window procedure
// (shell/window_procedure.h) — the message history, skip, read-skip, auto-
// advance, the hidden text box, the volumes, a game controller, and the text
// of each stop read aloud, copied and handed to tools (reader_outputs.h).
//
// Both hosts call these functions where they would call the window
// procedure's: the layer takes what is its own and hands the rest on
// unchanged, so a game played without its features sees exactly the calls it
// saw before, and a snapshot of it is the same picture. The layer watches the
// engine's records after every call that can run a scene update, and feeds the
// engine only what a person could (a Space, the window's own timers, sooner).
// It draws over the painted picture, never into screen.
//
// The layer's keys, by virtual key (with the history closed and the box shown):
//   Ctrl (17)        held: skip                 PageUp (33), L (76): history
//   H (72)           hide the box               A (65): auto on and off
//   S (83)           read-skip on and off       M (77): mute on and off
//   V (86)           reading aloud on and off   Ctrl+C: copy the text
//   Backspace (8)    one stop back              F5 (116), F9 (120): quick save, load
//   F2 (113), F3 (114): the host's save screen, for saving or loading
// and the wheel up opens the history, a middle click hides the box. Every other
// key goes to the game; a key or click that goes to the game ends auto.
//   History open:    wheel, Up/Down scroll a page, PageUp/PageDown a picture's
//                    worth; wheel down past the newest page, Escape, Space,
//                    Enter, L, a left or right click close it; no input reaches
//                    the game, and the timers go on as behind a message box.
//                    A page the reader can go back to (shell/reader/rollback.h)
//                    is marked when the pointer is over it, or, with the keys,
//                    when it is the lowest one shown after a scroll, or the
//                    one Up chose where the pages cannot scroll further: a
//                    click on it, or Enter, goes back to it. Ctrl+C copies
//                    the page a choice would take, and reading aloud says it
//                    each time that changes (reader_outputs.h).
//   Box hidden:      the next key, click or wheel only brings the box back.
// A controller: A is Enter, the d-pad the arrow keys, B the history (and back
// out of it), Y hides the box, the right shoulder held skips, Start is a right
// click at the picture's centre (the game's menus).
//
// The host's part, besides the window procedure's: call readerWindowCreated
// and readerWindowDestroyed instead of windowCreated and windowDestroyed (the
// layer puts its timer scaling, shell/reader/scaled_timers.h, between the
// engine and the host's window services while the window lives), runIdleTick
// through readerIdleTick, paint with readerPaint, and wake for
// readerMillisecondsUntilAdvance as for a blink, then call readerAdvance and
// count it as a dispatched message.
#include <cstdint>

#include "platform/core/pad_buttons.h"

namespace harlo {

class WindowCanvas;

// `remembersSettings`: the player's own files are kept up to date: volume
// changes are written to harlo.conf and the text shown to harlo-seen from the
// first run (the window). The headless runner writes no settings, and keeps
// harlo-seen only once a replay has used read-skip, so that a replay of a game
// leaves its folder as the game alone would.
void readerWindowCreated(bool remembersSettings);
void readerWindowDestroyed();
// Every record of the layer back to its start (tests, the runner's start).
void resetReaderRecords();

void readerKeyDown(int virtualKey);
void readerKeyUp(int virtualKey);
void readerSysKeyDown(int virtualKey);
void readerSysKeyUp(int virtualKey);
void readerMouseMove(int x, int y);
void readerLeftButtonDown(int x, int y);
void readerRightButtonDown(int x, int y);
void readerMiddleButtonDown(int x, int y);
// `notches` of the wheel: positive away from the reader (up), negative towards.
void readerWheel(int notches);
void readerPadButton(PadButton button, bool pressed);
// The window lost the keyboard: a held Ctrl is let go.
void readerFocusLost();
// As windowCommand: true when the command is one of the window's own.
bool readerCommand(int command);
void readerTimer(int timer);
void readerIdleTick();
void readerPaint(WindowCanvas* canvas);

int readerMillisecondsUntilAdvance();
void readerAdvance();

// The menus' entries.
void readerToggleSpeech();
void readerToggleCopyToClipboard();
// Copies the stop on the screen, or the history's chosen page while it is open.
void readerCopyText();
void readerToggleReadSkip();
void readerToggleAuto();
void readerOpenHistory();
void readerHideBox();
// One stop back (Backspace).
void readerStepBack();
// The quick slot (F5, F9): saved without a question, loaded after the host's.
void readerQuickSave();
void readerQuickLoad();
// The save screen's picks (slots 1 to 5, or the quick slot 6): a save over a
// slot that holds one and every load ask the host first; true when it was
// done (false also for a load of an empty slot).
bool readerSaveSlot(int n);
// The game runs, so that a save or a load can act (not after a failed start).
bool readerGameRunning();
// The game's files were made again and reloaded (harlo --watch): the way back's
// records belong to the script before, so they are forgotten.
void readerGameReloaded();
bool readerLoadSlot(int n);

// What the window shows in its corner while the layer reads on by itself.
enum class ReadingIndicator : uint8_t { none, skip, readSkip, autoAdvance };
ReadingIndicator readerIndicator();

}  // namespace harlo
