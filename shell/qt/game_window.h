#pragma once
// The Qt main window: the desktop's event source for the window procedure.
//
// It owns the widgets (menu bar, picture view, popup), the engine's window
// services and window host, and the message loop's idle rule over Qt's event
// loop. Every event it takes from the queue (a key, a pointer action, a timer,
// a menu command, a queued paint) goes to the window procedure in
// shell/window_procedure.h and counts as a dispatched message; once the queue
// is empty the loop runs the idle tick when it is due. Between events it sleeps:
// a single-shot timer wakes it at the next blink deadline and nothing polls.
//
// Keys: Qt's keys become virtual keys (platform/qt/virtual_keys.h); any key
// while Alt is held, Alt itself and F10 arrive as system keys, so Alt+Enter
// toggles full screen. A held key repeats as the desktop repeats it.
//
// Sizes: windowed, the picture is shown at 1x, 2x or 3x with sharp pixels (the
// "表示" menu; remembered as viewScale in the user's settings); only the sizes
// the window's screen has room for are offered (shell/qt/view_sizes.h), and the
// menu follows the window to another screen. Full screen fills the screen with
// the aspect kept, without the menu bar. Over a picture shown larger than 1x the
// text box and the prompt are drawn again at the window's scale (くっきり文字 in
// 表示, remembered as sharpText; shell/sharp_text.h), so Japanese text is not
// blocky; the picture itself, and everything a snapshot sees, stays the engine's.
//
// Reading: the view's events go through the reading layer
// (shell/reader/reading_layer.h), which keeps its keys, the wheel, the middle
// button and a released Ctrl, and paints the history or the hidden box over
// the picture; its 読む menu and the 音量 entries of 表示 are in
// shell/qt/reader_menus.h, the game controllers in shell/qt/pad_source.h. The
// loop wakes for the layer's next Space (skip, auto) as for a blink.
//
// Text for readers: 読み上げ speaks through the desktop's speech service
// (platform/speech/system_speech.h, opened on its own thread when first turned
// on; when there is none, a note and a greyed entry in 読む say why), copies go
// to the clipboard (shell/qt/reader_text_host.h), and the picture view is
// readable by screen readers (shell/qt/picture_accessible.h).
//
// Saves: each slot entry of the セーブ and ロード menus shows in its right-hand
// column when its file was written ("12/31 09:45") or "−" for an empty slot, and
// empty ロード entries are disabled; the menus follow every save. A failed save is
// told in a box; one that worked in a note over the picture for two seconds.
// The menus also hold the save screen (F2, F3; shell/qt/save_screen.h) and the
// quick slot (F5, F9). While the layer skips or reads on by itself a small sign
// says so at the picture's top right, below the prompt's strip.
// A file of the player's own that cannot be written is told in a longer note.
// What cannot be told as the window closes (a signal ends it without boxes, a
// notice at the close) is kept for the next start, which shows it in a note
// (shell/last_close_note.h).
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>

#include <functional>
#include <map>
#include <memory>

#include "shell/qt/view_sizes.h"
#include "shell/window_host.h"
#include "platform/qt/picture_canvas.h"
#include "platform/qt/qt_window_services.h"
#include "shell/qt/reader_menus.h"
#include "shell/qt/replay_recorder.h"

class QActionGroup;
class QScreen;
class QPainter;

namespace harlo {

class GameWindow;
class PadSource;
class SaveScreen;
class ProjectWatch;
class QtReaderTextHost;
class SystemSpeech;

// The widget that shows the picture and takes the keys and the pointer.
class PictureView final : public QWidget {
 public:
  explicit PictureView(GameWindow* window);
  // The rectangle the picture takes in the view.
  QRect pictureArea() const;
  const PictureCanvas& canvas() const { return canvas_; }
  // Paints the picture into the canvas's own image, which paints show once the
  // engine has gone (pictures painted at 1x go straight to the window).
  void keepPicture();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QPoint picturePoint(const QPointF& position) const;
  GameWindow* window_;
  PictureCanvas canvas_;
  int wheelEighths_ = 0;  // of a degree, towards the next whole notch
};

// The window host over the Qt window (message boxes, web page, popup, checks,
// full screen).
class QtWindowHost final : public WindowHost {
 public:
  explicit QtWindowHost(GameWindow* window) : window_(window) {}
  void closeWindow() override;
  void showCreditBox(const char* utf8Caption, const char* utf8Text) override;
  void showWarningBox(const char* utf8Caption, const char* utf8Text) override;
  void openWebPage() override;
  void showPopupMenu(int x, int y, MidiBackend backend) override;
  void setMidiBackendChecks(MidiBackend backend) override;
  void showSaveFailure(const char* utf8Text) override;
  void showSaveNote(int slot, const char* utf8Text) override;
  bool confirmSlotAction(SlotAction action, int slot) override;
  void showSaveScreen(bool saving) override;
  void slotTaken(bool saving, int slot) override;
  void showSaveFolder(const char* utf8Text) override;
  void showWriteNotice(const char* utf8Text) override;
  bool displayMode(int index, DisplayMode& mode) override;
  bool changeDisplayMode(int width, int height, int bitsPerPixel) override;
  void restoreDisplayMode() override;
  void enterFullScreenWindow() override;
  void leaveFullScreenWindow() override;

 private:
  GameWindow* window_;
};

class GameWindow final : public QMainWindow {
 public:
  GameWindow();
  ~GameWindow() override;

  // Installs the window services and the host, runs the window procedure's
  // creation (which starts the engine) and shows the window.
  void start();

  PictureView* view() const { return view_; }
  QtWindowServices& services() { return services_; }
  QtWindowHost& host() { return host_; }
  QMenu* popupMenu() { return &popup_; }
  // The action of a window command in the menus, or nullptr.
  QAction* commandAction(int command) const;
  // The actions of the view sizes, by scale 1 to 3.
  QAction* scaleAction(int scale) const;
  int scale() const { return scale_; }
  const ReaderMenus& readerMenus() const { return readerMenus_; }
  PadSource* padSource() const { return padSource_; }
  void setScale(int scale);
  bool inFullScreen() const { return fullScreen_; }
  // くっきり文字: the text drawn again at the window's scale over a scaled picture.
  bool sharpText() const { return sharpText_; }
  QAction* sharpTextAction() const { return sharpTextAction_; }
  // The 表示 entry that tells why sound is off; hidden while sound plays.
  QAction* soundOffAction() const { return soundOffAction_; }
  // 表示's entry that tells where the saves go.
  QAction* saveFolderAction() const { return saveFolderAction_; }
  void refreshSoundNote();
  bool destroyed() const { return destroyed_; }
  // The speech service could not be used: told once on standard error, in a
  // note and in 読む.
  void speechFailed(const std::string& reason);
  // --record: what the player does, as a replay (quiet until opened).
  ReplayRecorder& recorder() { return recorder_; }

  // The window procedure's events, each counted as a message taken from the
  // queue. Commands are queued, as menu choices are.
  void postCommand(int command);
  // Whether command `command` may go ahead: true unless it saves over a slot
  // that holds a save or loads one, the confirmations are on and the player
  // answers no (shell/qt/confirmations.h). Every save and load of the window
  // asks here; the game waits behind the question as behind every box.
  bool confirmSlotCommand(int command);
  void messageTaken();
  // Called after each paint of the picture view.
  void framePainted();
  // How often the loop woke up idle, and how often the driver ticked then.
  int idleWakeups() const { return idleWakeups_; }
  int idleTicks() const { return idleTicks_; }
  // The sequencer's end of piece `generation`, on the window's thread.
  void pieceEnded(uint32_t generation);
  // The sound module's thread has opened it: its back-end starts with what the
  // sound devices kept, and the game controllers are watched.
  void soundModuleOpened();
  void runModal(const std::function<void()>& box);
  void enterFullScreenWindow();
  void leaveFullScreenWindow();
  // The box of a failed save; while the window closes, it waits until the engine
  // has shut down.
  void showSaveFailure(const QString& text);
  // The note over the picture, for two seconds unless told otherwise; painted by
  // the view.
  static constexpr int noteMilliseconds = 2000;
  void showNote(const QString& text, int milliseconds = noteMilliseconds);
  // A notice of the player's own files (the seen text, the music's scratch
  // file): on standard error and in a note; while the window closes, kept for
  // the next start instead.
  void showWriteNotice(const QString& text);
  // Closes as the close button does, but with no box on the way: what a box
  // would have told goes to standard error and to the next start's note.
  void closeForSignal();
  const QString& note() const { return note_; }
  void paintNote(QPainter& painter, const QRect& picture) const;
  // The slot entries' date column and the ロード entries' state, from the files.
  void refreshSlotMenus();
  // The save screen (shell/qt/save_screen.h), on the page for saving or
  // loading; nothing while the engine is not running.
  void showSaveScreen(bool saving);
  SaveScreen* saveScreen() const { return saveScreen_; }
  // ロード's quick-load entry, with the quick slot's date; disabled while empty.
  QAction* quickLoadAction() const { return quickLoad_; }
  // The settings dialog (shell/qt/settings_dialog.h), modal.
  void showSettings();
  // The corner sign while the reading layer reads on by itself (skip,
  // read-skip, auto), over the picture; painted by the view.
  void paintIndicator(QPainter& painter, const QRect& picture) const;
  // harlo --watch: makes the game in `game` again from `project` on every
  // save and reloads it (shell/qt/project_watch.h).
  void watchProject(const std::string& project, const std::string& game);
  // What the watch found, over the picture; painted by the view.
  void paintProblems(QPainter& painter, const QRect& picture) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildMenus();
  void applyWindowedSize();
  // The title and menu bars as they are now (assumed before the window shows).
  WindowChrome chrome() const;
  // The view sizes of the window's screen: greyed where they do not fit, and the
  // size in use made one that fits.
  void updateViewSizes();
  void followScreen(QScreen* screen);
  void placeBack();
  void idle();
  // After a menu closes: the picture has the keyboard again, the bar none.
  void keyboardToPicture();
  void armBlinkTimer();
  void armAdvanceTimer();

  PictureView* view_;
  QtWindowServices services_;
  QtWindowHost host_;
  QMenu popup_;
  QMenu* viewMenu_ = nullptr;
  QAction* sharpTextAction_ = nullptr;
  QAction* soundOffAction_ = nullptr;
  QAction* saveFolderAction_ = nullptr;
  bool sharpText_ = true;
  QMetaObject::Connection screenArea_;  // the screen's available geometry changes
  bool updatingSizes_ = false;
  QActionGroup* scaleGroup_ = nullptr;
  std::map<int, QAction*> commands_;
  QTimer idleTimer_;   // 0 ms: runs once the queue is empty
  QTimer blinkTimer_;  // the next blink deadline
  QTimer noteTimer_;   // ends the note
  QTimer advanceTimer_;  // the reading layer's next Space
  ReaderMenus readerMenus_;
  ReplayRecorder recorder_;
  PadSource* padSource_ = nullptr;
  std::unique_ptr<SystemSpeech> speech_;
  std::unique_ptr<QtReaderTextHost> textHost_;
  SaveScreen* saveScreen_ = nullptr;
  QAction* quickLoad_ = nullptr;
  int indicatorShown_ = 0;  // the ReadingIndicator last painted
  ProjectWatch* watch_ = nullptr;
  QString note_;
  bool closing_ = false;           // the engine is shutting down: boxes wait
  QStringList failuresAtClose_;
  QStringList noticesAtClose_;  // notices that came while closing
  bool endedBySignal_ = false;
  int scale_ = 1;
  bool fullScreen_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool firstFramePainted_ = false;
  // Leaving full screen: the window goes back to where its picture's corner
  // was (geometry(), without the frame), until the window system has settled.
  QPoint windowedPlace_;
  bool placingBack_ = false;
  QTimer placeBackTimer_;
  int idleWakeups_ = 0;
  int idleTicks_ = 0;
};

// くっきり文字 as the user left it (on when never chosen).
bool storedSharpText();
// The view scale the user chose last (1 to 3), or 0 when none is stored.
int rememberedViewScale();
// The same, 1 when none is stored.
int storedViewScale();
void storeViewScale(int scale);

}  // namespace harlo
