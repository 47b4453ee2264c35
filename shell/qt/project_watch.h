#pragma once
// harlo --watch in the window: watches the project's files, and after each
// save makes the game again (on a thread of its own, so the window goes on
// playing), reloads it (shell/watched_project.h), and then checks it in a
// harlo --check of its own, since the check reads through the engine's own
// records, which the running game holds. What the build and the check find
// goes to standard error and over the picture, until a build finds nothing.
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class QPainter;
class QRect;

namespace harlo {

class GameWindow;
struct BuildResult;

class ProjectWatch final : public QObject {
 public:
  ProjectWatch(GameWindow* window, const std::string& project, const std::string& game);
  ~ProjectWatch() override;

  // The lines shown over the picture ("" for none).
  const QString& problems() const { return problems_; }

 private:
  void watchFiles();
  void sourceChanged();
  void startBuild();
  void buildDone(std::shared_ptr<BuildResult> build);
  void startCheck();
  void checkDone();
  void show(const QString& text);

  GameWindow* window_;
  std::string project_;
  std::string game_;
  QFileSystemWatcher watcher_;
  QTimer settle_;  // a save is often several writes: build once they stop
  std::thread builder_;
  bool building_ = false;
  bool again_ = false;  // a save came while building
  QProcess check_;
  QString buildText_;
  QString problems_;
};

// Paints `text` in a dark box across the top of the picture, scaled with it.
void paintWatchProblems(QPainter& painter, const QRect& picture, const QString& text);

}  // namespace harlo
