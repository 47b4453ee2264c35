#pragma once
// The player's message boxes and the language of Qt's own dialogs.
//
// Every box the player shows (the credit box, the full-screen error, a failed
// save, a folder without a game, a missing guide) has a title bar with a close
// button and nothing else: a box is never minimized or maximized.
//
// Qt's standard buttons and the folder chooser speak Japanese when the desktop's
// language is Japanese, as the menus do; in every other language they stay in
// English rather than mixing a third language into Japanese menus. The
// translations are Qt's own (qtbase_ja.qm, in Debian's qt6-translations-l10n);
// without them the dialogs stay English.
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/Qt>
#include <QtWidgets/QMessageBox>

class QCoreApplication;
class QTranslator;
class QWidget;

namespace harlo {

// The window flags of every box: a dialog with a title and a close button.
constexpr Qt::WindowFlags boxWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Shows a modal box with one OK button; `parent` owns it (nullptr: no owner).
void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent,
             const QIcon& windowIcon = QIcon());

// True when the first language the desktop asks for (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) is Japanese.
bool desktopSpeaksJapanese(const QLocale& locale = QLocale::system());
// Installs Qt's Japanese translations into `application` when `japanese` is set
// and they are there; the translator (owned by the application), or nullptr.
QTranslator* installDialogTranslations(QCoreApplication& application, bool japanese);

}  // namespace harlo
