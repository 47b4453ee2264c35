#include "shell/qt/dialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>

namespace harlo {

void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent,
             const QIcon& windowIcon) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, parent, boxWindowFlags);
  if (!windowIcon.isNull()) box.setWindowIcon(windowIcon);
  box.exec();
}

bool askYesNo(const QString& text, QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Harlo"), text, QMessageBox::Yes | QMessageBox::No, parent,
                  boxWindowFlags);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
  box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
  box.exec();
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

bool desktopSpeaksJapanese(const QLocale& locale) {
  // uiLanguages() follows LANGUAGE before the locale variables, as gettext does;
  // the locale's own language is the answer when it lists none.
  const QStringList languages = locale.uiLanguages();
  const QLocale first = languages.isEmpty() ? locale : QLocale(languages.first());
  return first.language() == QLocale::Japanese;
}

QTranslator* installDialogTranslations(QCoreApplication& application, bool japanese) {
  if (!japanese) return nullptr;
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace harlo
