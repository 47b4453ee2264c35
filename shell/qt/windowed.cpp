#include "shell/windowed.h"

#include <QtGui/QIcon>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/qt/quit_signals.h"
#include "shell/qt/game_window.h"

namespace harlo {
namespace {

// Qt ends the process with an abort when it finds no display; say it plainly
// instead, before any window is made.
bool displayAvailable() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int runWindowed(int argc, char** argv, const std::string&) {
  if (!displayAvailable()) {
    std::fprintf(stderr, "harlo: no display to open the window on (DISPLAY is not set); "
                         "use --headless to play without one\n");
    return 1;
  }
  static int applicationArgc;
  applicationArgc = argc;
  QApplication application(applicationArgc, argv);
  QApplication::setApplicationName(QStringLiteral("harlo"));
  QApplication::setDesktopFileName(QStringLiteral("harlo"));
  // The icon at the sizes drawn for it, so that neither the title bar nor the
  // task switcher scales a large one down.
  QIcon icon;
  for (const char* size : {"16", "32", "48"}) icon.addFile(QStringLiteral(":/harlo/harlo-%1.png").arg(QLatin1String(size)));
  icon.addFile(QStringLiteral(":/harlo/harlo.png"));
  QApplication::setWindowIcon(icon);

  // Ctrl+C, kill and a closed terminal close the window as its close button
  // does, so that the engine shuts down and writes what it keeps.
  GameWindow* closing = nullptr;
  closeOnQuitSignals(&application, [&closing] {
    if (closing) closing->close();
  });
  // The window plays its sound (silently, on SDL's dummy driver, where no
  // device opens). The device opens while the window is made and drawn.
  startSystemAudio();
  int status = 0;
  {
    GameWindow window;
    closing = &window;
    window.start();
    status = QApplication::exec();
    closing = nullptr;
  }
  useRecordingAudio();
  return status;
}

}  // namespace harlo
