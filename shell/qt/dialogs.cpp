#include "shell/qt/dialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>
#include <QtGui/QIcon>

namespace harlo {

void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent,
             const QIcon& windowIcon) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, parent, boxWindowFlags);
  if (!windowIcon.isNull()) box.setWindowIcon(windowIcon);
  box.exec();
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
