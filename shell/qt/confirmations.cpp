/*
 * Words the questions asked before a save or a load and shows them in a modal box. The two
 * question builders look up when the slot was saved and return an empty string when there is
 * nothing to ask, so callers test for that before calling askYesNo.
 */
#include "shell/qt/confirmations.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "platform/core/settings.h"
#include "save/save_slots.h"
#include "shell/qt/dialogs.h"
#include "shell/save_reports.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

QString savedWhen(int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

QString question(const QString& name, bool saving, int64_t seconds) {
  if (saving) return QStringLiteral("%1には %2 のセーブがあります。\n上書きしますか？").arg(name, savedWhen(seconds));
  return QStringLiteral("%1（%2）をロードしますか？\nセーブしていない今の進み具合は失われます。")
      .arg(name, savedWhen(seconds));
}

}  // namespace

// Only the exact value "0" turns the questions off.
bool confirmationsWanted() { return userSetting("confirm", "1") != "0"; }

QString slotCommandQuestion(int command) {
  // The low byte is the slot and the next byte the group: 0x0103 gives slot 3, group 0x0100.
  const int slot = command & 0xFF;
  const int group = command & 0xFF00;
  int64_t seconds = 0;
  if ((group != commandSaveBase && group != commandLoadBase) || !slotSavedAt(slot, seconds)) return {};
  return question(QStringLiteral("セーブ%1").arg(slot), group == commandSaveBase, seconds);
}

QString quickSlotQuestion(bool saving) {
  int64_t seconds = 0;
  if (!slotFileSavedAt(quickSlotFileName, seconds)) return {};
  return question(QStringLiteral("クイックセーブ"), saving, seconds);
}

bool askYesNo(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Harlo"), question, QMessageBox::NoButton, parent,
                  boxWindowFlags);
  // The underlined letters answer without Alt in a message box.
  QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  // Escape and the title bar's close button count as the escape button, so both give false.
  return box.clickedButton() == yes;
}

}  // namespace harlo
