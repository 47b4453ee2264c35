/*
 * Gives the window procedure its timers, title, repaints and clock on top of a Qt widget. Timer
 * numbers index timers_ directly and come back through the onTimer callback; numbers out of range
 * are ignored, and so are widget calls without a widget.
 */
#include "platform/qt/qt_window_services.h"

#include <QtWidgets/QWidget>

#include <chrono>
#include <climits>
#include <cstring>

#include "platform/core/text_decoding.h"

namespace harlo {
namespace {

constexpr uint32_t shortestInterval = 10;

bool validTimer(int timer) { return timer >= firstWindowTimer && timer <= lastWindowTimer; }

}  // namespace

QtWindowServices::QtWindowServices(QWidget* picture, std::function<void(int)> onTimer)
    : picture_(picture), onTimer_(std::move(onTimer)) {
  for (int t = 1; t <= 3; ++t) {
    timers_[t].setTimerType(Qt::PreciseTimer);
    QObject::connect(&timers_[t], &QTimer::timeout, [this, t] {
      if (onTimer_) onTimer_(t);
    });
  }
}

QtWindowServices::~QtWindowServices() {
  // Stopped before the members go, so no timeout reaches the callback during destruction.
  for (QTimer& timer : timers_) timer.stop();
}

void QtWindowServices::setTimer(int timer, uint32_t intervalMs) {
  if (!validTimer(timer)) return;
  if (intervalMs < shortestInterval) intervalMs = shortestInterval;
  // QTimer takes an int, and a larger value would turn negative in the cast. Starting a timer that
  // already runs restarts it with the new interval.
  if (intervalMs > static_cast<uint32_t>(INT_MAX)) intervalMs = INT_MAX;
  timers_[timer].start(static_cast<int>(intervalMs));
}

void QtWindowServices::killTimer(int timer) {
  if (validTimer(timer)) timers_[timer].stop();
}

void QtWindowServices::setTitle(const char* shiftJisTitle) {
  if (!picture_ || !shiftJisTitle) return;
  picture_->window()->setWindowTitle(QString::fromStdString(shiftJisToUtf8(shiftJisTitle, std::strlen(shiftJisTitle))));
}

void QtWindowServices::repaintNow() {
  if (!picture_) return;
  // repaint() paints before it returns, so the depth is above zero for just that time; a count,
  // unlike a flag, survives nested calls.
  ++repaintDepth_;
  picture_->repaint();
  --repaintDepth_;
}

void QtWindowServices::invalidate() {
  // Only queues a paint, and Qt merges several requests into one.
  if (picture_) picture_->update();
}

uint32_t QtWindowServices::clock() {
  using namespace std::chrono;
  // The cut to 32 bits wraps about every 49.7 days; unsigned differences between two readings stay
  // right across a wrap.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool QtWindowServices::timerRunning(int timer) const { return validTimer(timer) && timers_[timer].isActive(); }

int QtWindowServices::timerInterval(int timer) const { return validTimer(timer) ? timers_[timer].interval() : 0; }

}  // namespace harlo
