#pragma once
// What the Qt window's tests share: a window opened on a fixture game written
// into a fresh folder, with the user's settings in a folder of its own, and
// the engine's records put back between windows.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/transitions.h"
#include "platform/qt/picture_canvas.h"
#include "scene/game_driver.h"
#include "script/scene_state.h"
#include "shell/qt/game_window.h"
#include "tests/qt/window_games.h"
#include "tests/scene/scene_fixture.h"

namespace harlo {

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 3000) {
  return QTest::qWaitFor(condition, timeoutMs);
}

inline QString utf8(const char* text) { return QString::fromUtf8(text); }

inline std::string shownMessage() { return getMessageCount() > 0 ? getMessageLine(0) : std::string(); }

class GameWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    // The player's other folders of the user are the test's own as well.
    qputenv("XDG_STATE_HOME", (config_.path() + QStringLiteral("/state")).toUtf8());
    qputenv("XDG_DATA_HOME", (config_.path() + QStringLiteral("/data")).toUtf8());
    // Remembered as 1x: the primary offscreen screen is large, and a window with
    // no remembered size would open at 3x there.
    qputenv("HARLO_VIEWSCALE", "1");
    qunsetenv("HARLO_HOMEPAGE");
    qunsetenv("HARLO_CONFIRM");
    for (const char* name : {"HARLO_MUSICVOLUME", "HARLO_EFFECTSVOLUME", "HARLO_MUTED", "HARLO_AUTOPAUSE",
                             "HARLO_AUTOPERCHARACTER", "HARLO_SPEECH", "HARLO_COPYTOCLIPBOARD"})
      qunsetenv(name);
    resetRecords();
    game_ = std::make_unique<test::TempGameDir>();
  }

  void TearDown() override {
    window_.reset();
    resetRecords();
    game_.reset();
  }

  static void resetRecords() { test::resetEngineRecords(); }

  // Opens the window on the game written into the folder, on the screen named
  // (offscreen_screen.json; the primary one when none is), and waits until its
  // first scene stands, with no transition running.
  void open(const char* screenName = nullptr) {
    window_ = std::make_unique<GameWindow>();
    if (screenName) window_->setScreen(screenNamed(screenName));
    window_->start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    settle();
  }

  // Waits until no transition has run for 50 ms: a scene may chain two
  // transitions, and on a loaded machine the gap between them can be long.
  void settle() {
    QElapsedTimer quiet;
    quiet.start();
    ASSERT_TRUE(waitUntil(
        [&] {
          if (!engineRunning() || transitionBusy()) quiet.restart();
          return quiet.elapsed() >= 50;
        },
        10000));
  }

  static QScreen* screenNamed(const char* name) {
    for (QScreen* screen : QGuiApplication::screens())
      if (screen->name() == QLatin1String(name)) return screen;
    ADD_FAILURE() << "no screen " << name;
    return QGuiApplication::primaryScreen();
  }

  // Which of the 表示 sizes are offered.
  std::vector<int> offeredScales() const {
    std::vector<int> offered;
    for (int scale = 1; scale <= 3; ++scale)
      if (window_->scaleAction(scale)->isEnabled()) offered.push_back(scale);
    return offered;
  }

  PictureView* view() const { return window_->view(); }
  // The picture the view painted last, as the engine drew it.
  QImage painted() const { return view()->canvas().image(); }
  QPoint viewPoint(int x, int y) const { return areaFromPictureOfView(QPoint(x, y)); }
  QPoint areaFromPictureOfView(QPoint p) const { return areaFromPicture(p, view()->pictureArea()); }

  QTemporaryDir config_;
  std::unique_ptr<test::TempGameDir> game_;
  std::unique_ptr<GameWindow> window_;
};

// Answers each message box that opens with a key, once (a letter clicks its
// button after a moment, so it is not pressed again), keeping its text.
class BoxKeyAnswerer {
 public:
  explicit BoxKeyAnswerer(Qt::Key key) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this, key] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box && box != answered_) {
        answered_ = box;
        texts << box->text();
        QTest::keyClick(box, key);
      }
    });
    timer_.start();
  }
  QStringList texts;
  int answers() const { return static_cast<int>(texts.size()); }

 private:
  QTimer timer_;
  QMessageBox* answered_ = nullptr;
};

inline test::PictureGameOptions stillGame() {
  test::PictureGameOptions options;
  options.characters = false;
  options.fades = false;
  return options;
}


}  // namespace harlo
