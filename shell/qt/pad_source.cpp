#include "shell/qt/pad_source.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/pad/game_controllers.h"
#include "shell/qt/game_window.h"
#include "shell/qt/save_screen.h"
#include "shell/reader/reading_layer.h"

namespace harlo {
namespace {

constexpr int pollMilliseconds = 16;
// udev gives a new device node its permissions a moment after making it.
constexpr int settleMilliseconds = 400;

// The key a button is to a popup menu or a message box, or 0.
int widgetKey(PadButton button) {
  switch (button) {
    case PadButton::up: return Qt::Key_Up;
    case PadButton::down: return Qt::Key_Down;
    case PadButton::left: return Qt::Key_Left;
    case PadButton::right: return Qt::Key_Right;
    case PadButton::a: return Qt::Key_Return;
    case PadButton::b: return Qt::Key_Escape;
    default: return 0;
  }
}

}  // namespace

PadSource::PadSource(GameWindow* window) : QObject(window), window_(window) {
  poll_.setInterval(pollMilliseconds);
  connect(&poll_, &QTimer::timeout, this, &PadSource::poll);
  settle_.setSingleShot(true);
  settle_.setInterval(settleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, &PadSource::rescan);
  if (!startGameControllers()) return;
  if (const int watch = controllerWatchDescriptor(); watch >= 0) {
    notifier_ = new QSocketNotifier(watch, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      drainControllerWatch();
      rescan();
      settle_.start();
    });
  }
  rescan();
}

PadSource::~PadSource() { poll_.stop(); }

void PadSource::rescan() {
  if (rescanControllers() > 0) {
    if (!poll_.isActive()) poll_.start();
  } else {
    poll_.stop();
  }
}

void PadSource::poll() {
  // Each button is a message of its own: Start's popup runs a loop of its own,
  // in which this timer must go on (Qt does not fire a timer again while its
  // slot runs).
  for (const PadEvent& event : pollControllers())
    QMetaObject::invokeMethod(this, [this, event] { deliver(event); }, Qt::QueuedConnection);
  if (openControllerCount() == 0) poll_.stop();
}

void PadSource::deliver(const PadEvent& event) {
  if (window_->destroyed()) return;
  QWidget* box = QApplication::activePopupWidget();
  if (!box) box = QApplication::activeModalWidget();
  if (!box && window_->saveScreen()->isOpen()) box = window_->saveScreen();
  if (box) {
    if (const int key = widgetKey(event.button)) {
      QKeyEvent keyEvent(event.pressed ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
      QCoreApplication::sendEvent(box, &keyEvent);
    }
    return;
  }
  window_->recorder().pad(event.button, event.pressed);
  readerPadButton(event.button, event.pressed);
  window_->messageTaken();
}

}  // namespace harlo
