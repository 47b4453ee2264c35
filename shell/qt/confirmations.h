#pragma once
// The questions the window asks before a save or a load loses something: a
// save over a slot that holds a save, and a load (which gives up the position
// not saved). One small box in the player's own style (dialogs.h): はい and
// いいえ, Enter or Y for yes, Escape or N for no. The setting "confirm" in
// harlo.conf turns them off (1, the default: ask; 0: never ask; HARLO_CONFIRM
// overrides it for a run). Every way to a save or a load in the window (the
// menus, the popup, the save screen and the quick slot) asks through
// GameWindow::confirmSlotCommand or, for the quick slot, quickSlotQuestion; the
// headless runner never asks.
#include <QtCore/QString>

class QWidget;

namespace harlo {

// Whether the questions are asked (the setting "confirm").
bool confirmationsWanted();
// The question before window command `command` (a save or a load of a slot),
// or "" when it loses nothing: a save into an empty slot, a load of an empty one.
QString slotCommandQuestion(int command);
// The same for the quick slot: a save over it (asked only from the save
// screen), or a load of it.
QString quickSlotQuestion(bool saving);
// Asks `question` in a modal box owned by `parent`; true for yes.
bool askYesNo(QWidget* parent, const QString& question);

}  // namespace harlo
