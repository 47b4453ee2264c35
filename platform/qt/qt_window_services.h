#pragma once
// The engine's main window (WindowServices) over a Qt widget.
//
// Timers 1 to 3 are precise QTimers on the GUI thread; their expiry calls the
// owner's handler, which is where the window procedure's timer handling runs.
// Like the system the engine was written for, an interval below 10 ms is taken
// as 10 ms. repaintNow() paints the widget before it returns (QWidget::repaint);
// invalidate() asks for a paint once the event queue is empty (QWidget::update).
// The title comes as Shift-JIS and is decoded for the window's caption. The
// clock is the monotonic clock in milliseconds, wrapping at 2^32.
#include <QtCore/QTimer>

#include <functional>

#include "platform/core/main_window.h"

class QWidget;

namespace harlo {

class QtWindowServices final : public WindowServices {
 public:
  // `picture` is repainted; its top-level window gets the title.
  QtWindowServices(QWidget* picture, std::function<void(int timer)> onTimer);
  ~QtWindowServices() override;

  void setTimer(int timer, uint32_t intervalMs) override;
  void killTimer(int timer) override;
  void setTitle(const char* shiftJisTitle) override;
  void repaintNow() override;
  void invalidate() override;
  uint32_t clock() override;

  // True while repaintNow() paints: that paint is not a message taken from the
  // queue, so it does not count as one for the idle tick.
  bool repaintingNow() const { return repaintDepth_ > 0; }
  bool timerRunning(int timer) const;
  int timerInterval(int timer) const;

 private:
  QWidget* picture_;
  std::function<void(int)> onTimer_;
  QTimer timers_[lastWindowTimer + 1];  // 1 to 3; 0 unused
  int repaintDepth_ = 0;
};

}  // namespace harlo
