#include "shell/qt/home_page.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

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

}  // namespace harlo
