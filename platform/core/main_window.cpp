#include "platform/core/main_window.h"

#include <chrono>

namespace harlo {
namespace {

// Stands in until a real window is installed: timers never fire, titles and
// repaints go nowhere, and the clock is the process's monotonic clock.
class QuietWindow final : public WindowServices {
 public:
  void setTimer(int, uint32_t) override {}
  void killTimer(int) override {}
  void setTitle(const char*) override {}
  void repaintNow() override {}
  void invalidate() override {}
  uint32_t clock() override {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

QuietWindow quietWindow;
WindowServices* installedWindow = &quietWindow;

}  // namespace

void setMainWindow(WindowServices* window) { installedWindow = window ? window : &quietWindow; }

WindowServices* mainWindow() { return installedWindow; }

uint32_t millisecondClock() { return installedWindow->clock(); }

}  // namespace harlo
