#include "shell/qt/windowed.h"

#include <QtCore/QDir>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/midi_check.h"
#include "platform/pad/game_controllers.h"
#include "platform/qt/quit_signals.h"
#include "shell/qt/dialogs.h"
#include "shell/qt/game_window.h"
#include "shell/reader/text_out.h"

namespace harlo {
namespace {

constexpr const char* iconFiles[] = {":/harlo/harlo-16.png", ":/harlo/harlo-32.png", ":/harlo/harlo-48.png",
                                     ":/harlo/harlo.png"};

// Qt ends the process with an abort when it finds no display; say it plainly
// instead, before any window is made.
bool displayAvailable() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// With no folder named and no game in the working directory (a start from the
// desktop menu), the user chooses the game's folder, until one with a script is
// chosen or the choice is cancelled. The chooser itself says what is wanted, so
// only a platform that cannot show it prints why there is no game.
bool chooseGameFolder(CommandLine& line, const std::string& noGame) {
  // On a platform without a screen nobody could answer the dialog.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
    std::fprintf(stderr, "harlo: %s\n", noGame.c_str());
    return false;
  }
  std::string error;
  while (!resolveCommandLine(line, error)) {
    const QString chosen = QFileDialog::getExistingDirectory(
        nullptr, QStringLiteral("ゲームのフォルダを選んでください"), QDir::homePath());
    if (chosen.isEmpty()) return false;
    line.gameDir = chosen.toStdString();
    if (!gameFolderHasScript(line.gameDir))
      showBox(QMessageBox::Warning, QStringLiteral("Harlo"),
              QStringLiteral("このフォルダにはゲームがありません（\"ta\" も \"text\" もありません）。\n%1").arg(chosen),
              nullptr);
  }
  return true;
}

}  // namespace

int runQtWindow(int argc, char** argv, CommandLine line) {
  // A folder named on the command line that is no game is refused before any
  // window opens; so is a missing game when no window could ask for one.
  std::string error;
  bool resolved = resolveCommandLine(line, error);
  // Started from the desktop's menu for the first time: the installed demo.
  if (!resolved && line.gameDir.empty()) {
    line.gameDir = gameForFirstStart(line, installedDemoFolder);
    resolved = !line.gameDir.empty() && resolveCommandLine(line, error);
  }
  if (!resolved && (!line.gameDir.empty() || !displayAvailable())) {
    std::fprintf(stderr, "harlo: %s\n", error.c_str());
    return 2;
  }
  if (!displayAvailable()) {
    std::fprintf(stderr, "harlo: no display to open the window on (DISPLAY is not set); "
                         "use --headless to play without one\n");
    return 1;
  }
  // In a Wayland session the window is a Wayland client, with X (XWayland) as
  // the fallback; Qt on its own would pick X under some desktops. A platform the
  // user names wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
  static int applicationArgc;
  applicationArgc = argc;
  // The window plays its sound (silently, on SDL's dummy driver, where no
  // device opens). Until its first frame is shown the sound devices keep what
  // the engine asks of them; then the sound module, with the game controllers,
  // opens on a thread of its own and its back-end starts with what was kept
  // (platform/audio/sound_module.h).
  startSystemAudio();
  struct SoundClosed {
    ~SoundClosed() {
      leaveAudioForExit();
      stopGameControllers();
    }
  } soundClosed;
  // The menus stay in the window on every desktop, as the game's menu bar is
  // part of its window (and the window's size is reckoned with it). Asking
  // whether the desktop would take them into a global menu bar costs a
  // connection to the session's message bus and a question on it before the
  // window can be made: 3 to 5 ms of the start.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication application(applicationArgc, argv);
  // Ctrl+C, kill and a closed terminal close the window as its close button
  // does, so that the engine shuts down and writes what it keeps, but without
  // a box that would wait for someone to press OK. Before the window is there
  // (the folder chooser is open) they end the program.
  GameWindow* closing = nullptr;
  closeOnQuitSignals(&application, [&closing] {
    if (closing)
      closing->closeForSignal();
    else
      QCoreApplication::exit(2);
  });
  // The menu bar's Japanese titles make Qt read the list of fonts and look for
  // fallback faces that show Japanese (fontconfig sorting every font), some
  // milliseconds before the window can be sized; on another core that runs
  // while the window and the engine are made. Qt's font database is shared by
  // every thread and takes its own lock.
  std::thread fontWarmUp([font = QApplication::font("QMenuBar")] {
    QFontMetrics(font).horizontalAdvance(QStringLiteral("メインメニュー(&M)セーブ(&S)ロード(&L)読む(&R)表示(&V)"));
  });
  struct Joined {
    std::thread& thread;
    ~Joined() { thread.join(); }
  } fontWarmUpJoined{fontWarmUp};
  QApplication::setApplicationName(QStringLiteral("harlo"));
  QApplication::setDesktopFileName(QStringLiteral("harlo"));
  installDialogTranslations(application, desktopSpeaksJapanese());
  // The icon at the sizes drawn for it, so that neither the title bar nor the
  // task switcher scales a large one down. The first image Qt reads makes it
  // look through its image plug-ins, some milliseconds: the pictures are read
  // on a thread of their own while the window is made, and set before it shows.
  std::vector<QImage> iconImages(std::size(iconFiles));
  std::thread iconReader([&iconImages] {
    for (size_t i = 0; i < iconImages.size(); ++i) iconImages[i] = QImage(QLatin1String(iconFiles[i]));
  });
  auto setIcon = [&iconReader, &iconImages] {
    if (!iconReader.joinable()) return;
    iconReader.join();
    QIcon icon;
    for (const QImage& image : iconImages) icon.addPixmap(QPixmap::fromImage(image));
    QApplication::setWindowIcon(icon);
  };
  struct IconSet {
    std::function<void()> set;
    ~IconSet() { set(); }
  } iconSet{setIcon};
  if (!resolved) {
    setIcon();
    if (!chooseGameFolder(line, error)) return 2;
  }
  if (!enterGameFolder(line, error) || !setStartFromCommandLine(line, error) ||
      (!line.textOut.empty() && !openTextOut(line.textOut, error))) {
    std::fprintf(stderr, "harlo: %s\n", error.c_str());
    return 2;
  }
  struct TextOutClosed {
    ~TextOutClosed() { closeTextOut(); }
  } textOutClosed;

  int status = 0;
  {
    GameWindow window;
    if (!line.record.empty() && !window.recorder().open(line.record, recordedReplayHeader(line), error)) {
      std::fprintf(stderr, "harlo: %s\n", error.c_str());
      return 2;
    }
    closing = &window;
    setIcon();
    window.start();
    if (line.watch) window.watchProject(line.project, line.gameDir);
    status = QApplication::exec();
    closing = nullptr;
    // A replay that could not be written whole is no success.
    if (window.recorder().failed() && status == 0) status = 1;
  }
  // No piece is checked once the window is gone: the checker ends while the
  // rest of the program does.
  endMidiChecker();
  // For measurements of the quit: what follows is the process's own end.
  if (qEnvironmentVariable("HARLO_REPORT_FIRST_FRAME") == QLatin1String("1")) {
    std::fputs("harlo: window closed\n", stderr);
    std::fflush(stderr);
  }
  return status;
}

}  // namespace harlo
