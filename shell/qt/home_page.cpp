#include "shell/qt/home_page.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <memory>

// HARLO_BUILD_FOLDER, HARLO_SOURCE_GUIDE: this build's tree and its source's
// guide. HARLO_DOCS_FROM_PROGRAM: the installed guide's folder relative to the
// installed program's.

namespace harlo {
namespace {

bool sameFolder(const QString& a, const QString& b) {
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace

GuidePlaces guidePlaces(const QString& programFolder) {
  return {programFolder, QStringLiteral(HARLO_BUILD_FOLDER), QStringLiteral(HARLO_SOURCE_GUIDE),
          QDir::cleanPath(programFolder + QStringLiteral("/" HARLO_DOCS_FROM_PROGRAM "/playing.md"))};
}

QUrl homePageUrl(const GuidePlaces& places, const QString& setting) {
  if (!setting.isEmpty()) {
    const QUrl url = QUrl::fromUserInput(setting, QDir::currentPath(), QUrl::AssumeLocalFile);
    // A page the user named that is a file must exist like the guides.
    if (url.isLocalFile() && !isFile(url.toLocalFile())) return {};
    return url;
  }
  if (sameFolder(places.programFolder, places.buildFolder) && isFile(places.sourceGuide))
    return QUrl::fromLocalFile(QDir::cleanPath(places.sourceGuide));
  if (isFile(places.installedGuide)) return QUrl::fromLocalFile(QDir::cleanPath(places.installedGuide));
  return {};
}

QString missingPageText(const GuidePlaces& places, const QString& setting) {
  if (!setting.isEmpty())
    return QStringLiteral("設定 homePage のファイルが見つかりません。\n%1").arg(setting);
  return QStringLiteral("Harlo の案内（playing.md）が見つかりません。\n%1 にもありません。\n"
                        "設定 homePage で開くページを選べます。")
      .arg(places.installedGuide);
}

void openPage(const QString& program, const QUrl& page, QObject* owner, const std::function<void()>& failed) {
  auto* opener = new QProcess;
  opener->setProgram(program);
  opener->setArguments({page.isLocalFile() ? page.toLocalFile() : page.toString()});
  // Its messages (a desktop without a browser gives some twenty lines) would
  // only clutter the terminal the player was started from.
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  auto clock = std::make_shared<QElapsedTimer>();
  QObject::connect(opener, &QProcess::errorOccurred, owner, [opener, failed](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    opener->deleteLater();
    failed();
  });
  QObject::connect(opener, &QProcess::finished, owner, [opener, clock, failed](int code, QProcess::ExitStatus how) {
    opener->deleteLater();
    if ((code != 0 || how != QProcess::NormalExit) && clock->elapsed() < openerAnswerMilliseconds) failed();
  });
  // The window may close first: the opener then ends on its own, unwatched,
  // and what it started is left alone.
  QObject::connect(owner, &QObject::destroyed, opener, [opener] {
    opener->disconnect();
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
  });
  clock->start();
  opener->start();
}

QString unopenedPageText(const QUrl& page) {
  return QStringLiteral("このデスクトップでは次のページを開けませんでした。\n%1\n"
                        "ブラウザやテキストを読むプログラムで開いてください。")
      .arg(page.isLocalFile() ? page.toLocalFile() : page.toString());
}

}  // namespace harlo
