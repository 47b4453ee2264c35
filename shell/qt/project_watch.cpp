#include "shell/qt/project_watch.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <cstdio>

#include "project/project_build.h"
#include "shell/qt/game_window.h"
#include "shell/reader/reading_layer.h"
#include "shell/watched_project.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

constexpr int settleMilliseconds = 150;
constexpr int shownLines = 14;

// Only errors and warnings go over the picture; notes and the totals stay on
// standard error.
QString worthShowing(const QString& text) {
  QStringList shown;
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (line.contains(QLatin1String(": error: ")) || line.contains(QLatin1String(": warning: ")) ||
        line.startsWith(QLatin1String("nothing made")))
      shown << line;
  if (shown.size() > shownLines) {
    const qsizetype more = shown.size() - shownLines;
    shown = shown.mid(0, shownLines);
    shown << QStringLiteral("… and %1 more").arg(more);
  }
  return shown.join(QLatin1Char('\n'));
}

}  // namespace

ProjectWatch::ProjectWatch(GameWindow* window, const std::string& project, const std::string& game)
    : QObject(window), window_(window), project_(project), game_(game) {
  settle_.setSingleShot(true);
  settle_.setInterval(settleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, &ProjectWatch::startBuild);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ProjectWatch::sourceChanged);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &ProjectWatch::sourceChanged);
  connect(&check_, &QProcess::finished, this, &ProjectWatch::checkDone);
  watchFiles();
  startCheck();
}

ProjectWatch::~ProjectWatch() {
  if (builder_.joinable()) builder_.join();
  check_.kill();
  check_.waitForFinished(1000);
}

// Editors save by writing a new file and renaming it over the old, which
// ends the watch of the old: the paths are watched again after every change.
void ProjectWatch::watchFiles() {
  const QString project = QString::fromStdString(project_);
  QStringList paths = {project};
  for (const char* name : {"script.txt", "harlo-project.toml", "pictures", "faces", "sounds"}) {
    const QString path = QDir(project).filePath(QString::fromLatin1(name));
    if (QFileInfo::exists(path)) paths << path;
  }
  for (const char* folder : {"pictures", "faces", "sounds"}) {
    QDir dir(QDir(project).filePath(QString::fromLatin1(folder)));
    for (const QString& file : dir.entryList(QDir::Files)) paths << dir.filePath(file);
  }
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  watcher_.addPaths(paths);
}

void ProjectWatch::sourceChanged() { settle_.start(); }

void ProjectWatch::startBuild() {
  watchFiles();
  if (building_) {
    again_ = true;
    return;
  }
  building_ = true;
  if (builder_.joinable()) builder_.join();
  builder_ = std::thread([this, project = project_, game = game_] {
    BuildRequest request;
    request.project = project;
    request.output = game;
    auto build = std::make_shared<BuildResult>(buildProject(request));
    QMetaObject::invokeMethod(this, [this, build] { buildDone(build); }, Qt::QueuedConnection);
  });
}

void ProjectWatch::buildDone(std::shared_ptr<BuildResult> build) {
  building_ = false;
  buildText_ = QString::fromStdString(buildReportText(*build));
  std::fputs(buildText_.toUtf8().constData(), stderr);
  // Not under a message box: the engine must not change beneath it.
  if (windowState().modalDepth > 0) {
    building_ = true;
    QTimer::singleShot(500, this, [this, build] { buildDone(build); });
    return;
  }
  if (build->built && !window_->destroyed()) {
    if (reloadRunningGame(build->archiveWritten[2])) {
      readerGameReloaded();
      std::fprintf(stderr, "harlo: reloaded %s\n", game_.c_str());
    }
    window_->messageTaken();
  }
  show(buildText_);
  if (build->built) startCheck();
  if (again_) {
    again_ = false;
    startBuild();
  }
}

// The check runs in a program of its own: this one's engine records are the
// running game's.
void ProjectWatch::startCheck() {
  if (check_.state() != QProcess::NotRunning) {
    check_.kill();
    check_.waitForFinished(1000);
  }
  // From the project, so that the game's files are named as the build names
  // them; the check's own report, in the form harlo-make prints, since the
  // game's line map leads it to script.txt.
  check_.setWorkingDirectory(QString::fromStdString(project_));
  check_.setProcessChannelMode(QProcess::MergedChannels);
  const QString game = QDir(QString::fromStdString(project_)).relativeFilePath(QString::fromStdString(game_));
  check_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--check"), game});
}

void ProjectWatch::checkDone() {
  const QByteArray found = check_.readAll();
  std::fwrite(found.constData(), 1, static_cast<size_t>(found.size()), stderr);
  show(buildText_ + QString::fromUtf8(found));
}

void ProjectWatch::show(const QString& text) {
  problems_ = worthShowing(text);
  window_->view()->update();
}

void paintWatchProblems(QPainter& painter, const QRect& picture, const QString& text) {
  if (text.isEmpty()) return;
  const qreal scale = picture.height() / qreal(pictureHeight);
  QFont font = painter.font();
  font.setPixelSize(qMax(1, qRound(12 * scale)));
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const int margin = qRound(6 * scale);
  const QRect area(picture.left() + margin, picture.top() + margin, picture.width() - 2 * margin,
                   picture.height() - 2 * margin);
  const QRect needed = metrics.boundingRect(area, Qt::TextWordWrap, text);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 200));
  painter.drawRect(needed.adjusted(-margin, -margin, margin, margin).intersected(picture));
  painter.setPen(QColor(255, 210, 120));
  painter.drawText(area, Qt::TextWordWrap, text);
}

}  // namespace harlo
