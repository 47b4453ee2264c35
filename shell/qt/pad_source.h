#pragma once
// The game controllers as an event source of the Qt window: SDL's controllers
// (platform/pad/game_controllers.h) found when the input devices change (a
// socket notifier on the back-end's inotify descriptor, and a rescan a little
// later, when the new device's permissions are set), and their buttons taken
// at a frame's pace only while one is open. With none connected it costs no
// wake-up at all.
//
// A button goes to the reading layer (readerPadButton) as a message of the
// window; while a popup menu, a message box or the save screen is open it is
// that widget's key instead: the d-pad its arrow keys, A Return and B Escape, so that the menus
// can be walked with the pad.
#include <QtCore/QObject>
#include <QtCore/QTimer>

class QSocketNotifier;

namespace harlo {

class GameWindow;
struct PadEvent;

class PadSource final : public QObject {
 public:
  explicit PadSource(GameWindow* window);
  ~PadSource() override;
  // Looks for controllers now (the notifier's work; tests attach a virtual one).
  void rescan();
  bool polling() const { return poll_.isActive(); }

 private:
  void poll();
  void deliver(const PadEvent& event);
  GameWindow* window_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer poll_;
  QTimer settle_;
};

}  // namespace harlo
