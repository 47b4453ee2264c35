#include "shell/qt/game_window.h"

#include <QtCore/QDateTime>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtGui/QActionGroup>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/sound_module.h"
#include "platform/core/program_module.h"
#include "platform/core/settings.h"
#include "platform/core/virtual_keys.h"
#include "platform/qt/display_modes.h"
#include "platform/qt/virtual_keys.h"
#include "platform/speech/system_speech.h"
#include "save/save_slots.h"
#include "shell/save_reports.h"
#include "shell/qt/confirmations.h"
#include "shell/qt/dialogs.h"
#include "shell/qt/home_page.h"
#include "shell/last_close_note.h"
#include "shell/qt/sharp_text_paint.h"
#include "shell/qt/pad_source.h"
#include "shell/qt/picture_accessible.h"
#include "shell/qt/save_screen.h"
#include "shell/qt/settings_dialog.h"
#include "shell/qt/project_watch.h"
#include "shell/qt/reader_text_host.h"
#include "shell/reader/reader_outputs.h"
#include "shell/reader/reading_layer.h"
#include "shell/save_reports.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

// A notice holds more to read: the file, the folder and the reason.
constexpr int noticeMilliseconds = 8000;

// Pointer positions travel as two unsigned 16-bit halves, so a point left of or
// above the picture (a bar in full screen) reads as a large coordinate: it is
// outside the picture, never clamped onto its edge.
int positionHalf(int value) { return value & 0xFFFF; }
int signedHalf(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

struct MenuEntry {
  int command;
  const char* label;
};

constexpr MenuEntry mainEntries[] = {
    {commandFullScreen, "フルスクリーン(&F)"}, {commandHomePage, "Ｈａｒｌｏへ(&H)"},
    {commandCredit, "クレジット(&C)"},          {commandTitle, "タイトルへ戻る(&T)"},
    {commandClose, "ゲームの終了"},
};

// Where what other threads tell the window goes: the sequencer's ends of piece
// (from the audio thread) and the sound module's opening (from its thread),
// queued to the window's thread. The rule: `window` is read and written only
// under `mutex`, and a call is queued with the mutex held, so the window cannot
// go away (it clears `window` first) while a call is being queued to it; the
// queued call itself runs on the window's thread, where the window lives.
struct PieceEndRoute {
  std::mutex mutex;
  GameWindow* window = nullptr;
};
PieceEndRoute pieceEnds;

void queuePieceEnd(uint32_t generation) {
  std::lock_guard<std::mutex> lock(pieceEnds.mutex);
  if (GameWindow* window = pieceEnds.window) {
    QMetaObject::invokeMethod(
        window, [window, generation] { window->pieceEnded(generation); }, Qt::QueuedConnection);
  }
}

void queueSoundModuleOpened() {
  std::lock_guard<std::mutex> lock(pieceEnds.mutex);
  if (GameWindow* window = pieceEnds.window)
    QMetaObject::invokeMethod(
        window, [window] { window->soundModuleOpened(); }, Qt::QueuedConnection);
}

// A window that shows no frame (kept hidden or minimized by its desktop) still
// plays its sound after this long.
constexpr int soundWithoutFrameMilliseconds = 1000;

void takePieceEnds(GameWindow* window) {
  std::lock_guard<std::mutex> lock(pieceEnds.mutex);
  pieceEnds.window = window;
}

void givePieceEndsBack(GameWindow* window) {
  std::lock_guard<std::mutex> lock(pieceEnds.mutex);
  if (pieceEnds.window == window) pieceEnds.window = nullptr;
}

// HARLO_REPORT_FIRST_FRAME=1 writes one line to standard error once the first
// frame has gone to the window system, for start-up measurements (and
// windowed.cpp another once the window is gone).
bool reportFirstFrame() {
  static const bool wanted = qEnvironmentVariable("HARLO_REPORT_FIRST_FRAME") == QLatin1String("1");
  return wanted;
}

// A line of white text on a dark rounded box over the picture, scaled with it
// (sizes in picture pixels).
struct Tag {
  int pixels;  // the text's height
  int margin;  // around the text, and from the picture's side
  int top;     // from the picture's top
  bool right;  // at the right side, else the left
  int alpha;   // of the box
};

void paintTag(QPainter& painter, const QRect& picture, const QString& text, const Tag& tag) {
  const qreal scale = picture.height() / qreal(pictureHeight);
  QFont font = painter.font();
  font.setPixelSize(qMax(1, qRound(tag.pixels * scale)));
  font.setBold(true);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const int margin = qRound(tag.margin * scale);
  const int side = qRound(8 * scale);
  // A longer text runs over several lines, broken to the picture's width.
  constexpr int flags = Qt::AlignCenter | Qt::TextWordWrap;
  const QRect room(0, 0, picture.width() - 4 * margin, picture.height() - 4 * margin);
  const QRect bounds = text.contains(QLatin1Char('\n')) || metrics.horizontalAdvance(text) > room.width()
                           ? metrics.boundingRect(room, flags, text)
                           : metrics.boundingRect(text);
  const int width = bounds.width() + 2 * margin;
  const int left = tag.right ? picture.right() + 1 - side - width : picture.left() + side;
  const QRect box(left, picture.top() + qRound(tag.top * scale), width, qMax(bounds.height(), metrics.height()) + margin);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, tag.alpha));
  painter.drawRoundedRect(box, margin / 2.0, margin / 2.0);
  painter.setPen(Qt::white);
  painter.drawText(box, flags, text);
}

bool headlessPlatform() {
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

}  // namespace

int rememberedViewScale() {
  const int scale = std::atoi(userSetting("viewScale").c_str());
  return scale >= 1 && scale <= largestViewScale ? scale : 0;
}

int storedViewScale() { return std::max(rememberedViewScale(), 1); }

namespace {

// Through the player's own settings file code, which never waits on a pipe
// planted at the name and keeps the other keys as Qt's settings write them.
void storeSetting(const char* key, int value) { storeUserSettings({{key, std::to_string(value)}}); }

}  // namespace

void storeViewScale(int scale) { storeSetting("viewScale", scale); }

bool storedSharpText() { return userSetting("sharpText", "1") != "0"; }

// ---------------------------------------------------------------------------
// PictureView

PictureView::PictureView(GameWindow* window) : QWidget(window), window_(window) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
}

QRect PictureView::pictureArea() const { return pictureRect(size(), window_->scale(), window_->inFullScreen()); }

QPoint PictureView::picturePoint(const QPointF& position) const {
  const QPoint point = pictureFromArea(
      QPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))), pictureArea());
  return QPoint(positionHalf(point.x()), positionHalf(point.y()));
}

bool PictureView::event(QEvent* event) {
  // Tab is a key of the game like any other, not a move of the focus.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void PictureView::paintEvent(QPaintEvent*) {
  const bool queued = !window_->services().repaintingNow();
  QPainter painter(this);
  const QRect target = pictureArea();
  canvas_.beginPaint(painter, target);
  if (!window_->destroyed()) readerPaint(&canvas_);
  canvas_.endPaint(painter, rect(), target);
  // Sharp text compares its pieces with the picture shown: kept in the canvas's
  // image whenever the picture is scaled (a paint at 1x needs no sharp text).
  if (window_->sharpText() && !window_->destroyed() && canvas_.pictureInImage())
    paintSharpText(painter, canvas_.image(), target, devicePixelRatioF());
  window_->paintNote(painter, target);
  if (!window_->destroyed()) window_->paintIndicator(painter, target);
  window_->paintProblems(painter, target);
  painter.end();
  window_->framePainted();
  if (queued) window_->messageTaken();
}

void PictureView::keepPicture() { readerPaint(&canvas_); }

void PictureView::keyPressEvent(QKeyEvent* event) {
  if (window_->destroyed()) return;
  // The save screen has the keyboard while it is open, even when something
  // gave the view the focus back.
  if (SaveScreen* screen = window_->saveScreen(); screen && screen->isOpen()) {
    QCoreApplication::sendEvent(screen, event);
    return;
  }
  const int key = event->key();
  const int virtualKey = virtualKeyFromQt(key, event->modifiers(), event->nativeScanCode());
  if (isSystemKey(key, event->modifiers())) {
    if (virtualKey) readerSysKeyDown(virtualKey);
  } else if (virtualKey && !(key == Qt::Key_Control && event->isAutoRepeat())) {
    // Ctrl pressed while another window had the keyboard is still Ctrl here
    // (for Ctrl+C).
    if (key != Qt::Key_Control && (event->modifiers() & Qt::ControlModifier) && !readerOutputs().controlDown) {
      window_->recorder().key(vkControl);
      readerKeyDown(vkControl);
    }
    // What F5 and F9 did, after any question, the layer tells (slotTaken).
    if (virtualKey != vkF1 + 4 && virtualKey != vkF1 + 8) window_->recorder().key(virtualKey);
    readerKeyDown(virtualKey);
  }
  window_->messageTaken();
}

void PictureView::keyReleaseEvent(QKeyEvent* event) {
  // A held key repeats as presses only, as on the system the game was made for.
  if (window_->destroyed() || event->isAutoRepeat()) return;
  const int key = event->key();
  const int virtualKey = virtualKeyFromQt(key, event->modifiers(), event->nativeScanCode());
  if (isSystemKey(key, event->modifiers())) {
    if (virtualKey) readerSysKeyUp(virtualKey);
  } else if (virtualKey) {
    if (virtualKey == vkControl) window_->recorder().ctrl(false);
    readerKeyUp(virtualKey);
  }
  window_->messageTaken();
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
  if (window_->destroyed()) return;
  const QPoint point = picturePoint(event->position());
  window_->recorder().move(point.x(), point.y());
  readerMouseMove(point.x(), point.y());
  window_->messageTaken();
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  if (window_->destroyed()) return;
  const QPoint point = picturePoint(event->position());
  ReplayRecorder& recorder = window_->recorder();
  if (event->button() == Qt::LeftButton) {
    recorder.click(point.x(), point.y());
    readerLeftButtonDown(point.x(), point.y());
  } else if (event->button() == Qt::RightButton) {
    recorder.rightClick();
    readerRightButtonDown(point.x(), point.y());
  } else if (event->button() == Qt::MiddleButton) {
    recorder.middle(point.x(), point.y());
    readerMiddleButtonDown(point.x(), point.y());
  }
  window_->messageTaken();
}

void PictureView::wheelEvent(QWheelEvent* event) {
  if (window_->destroyed()) return;
  // A mouse wheel's notch is 120 eighths of a degree; a touchpad sends less at
  // a time, which adds up to notches.
  wheelEighths_ += event->angleDelta().y();
  const int notches = wheelEighths_ / 120;
  wheelEighths_ -= notches * 120;
  if (notches != 0) {
    window_->recorder().wheel(notches);
    readerWheel(notches);
  }
  event->accept();
  window_->messageTaken();
}

void PictureView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Ctrl let go in another window never comes here.
  if (window_->destroyed()) return;
  window_->recorder().focusLost();
  readerFocusLost();
}

// ---------------------------------------------------------------------------
// QtWindowHost

void QtWindowHost::closeWindow() { window_->close(); }

void QtWindowHost::showCreditBox(const char* utf8Caption, const char* utf8Text) {
  window_->runModal([&] {
    showBox(QMessageBox::NoIcon, QString::fromUtf8(utf8Caption), QString::fromUtf8(utf8Text), window_);
  });
}

void QtWindowHost::showWarningBox(const char* utf8Caption, const char* utf8Text) {
  window_->runModal([&] {
    showBox(QMessageBox::Warning, QString::fromUtf8(utf8Caption), QString::fromUtf8(utf8Text), nullptr,
            window_->windowIcon());
  });
}

void QtWindowHost::openWebPage() {
  const GuidePlaces places = guidePlaces(QString::fromStdString(programFolder()));
  const QString setting = QString::fromStdString(userSetting("homePage"));
  const QUrl page = homePageUrl(places, setting);
  if (page.isEmpty()) {
    window_->runModal(
        [&] { showBox(QMessageBox::Information, QStringLiteral("Harlo"), missingPageText(places, setting), window_); });
    return;
  }
  // Nobody would see a browser opened from a platform without a screen.
  if (headlessPlatform()) return;
  GameWindow* window = window_;
  openPage(QStringLiteral("xdg-open"), page, window, [window, page] {
    if (window->destroyed()) return;
    window->runModal([&] { showBox(QMessageBox::Information, QStringLiteral("Harlo"), unopenedPageText(page), window); });
  });
}

void QtWindowHost::showPopupMenu(int x, int y, MidiBackend backend) {
  setMidiBackendChecks(backend);
  PictureView* view = window_->view();
  const QPoint at = view->mapToGlobal(areaFromPicture(QPoint(signedHalf(x), signedHalf(y)), view->pictureArea()));
  window_->runModal([&] { window_->popupMenu()->exec(at); });
}

void QtWindowHost::setMidiBackendChecks(MidiBackend backend) {
  const bool onSequencer = backend == MidiBackend::sequencer;
  if (QAction* sequencer = window_->commandAction(commandSequencer)) sequencer->setChecked(onSequencer);
  if (QAction* library = window_->commandAction(commandLibrary)) library->setChecked(!onSequencer);
}

void QtWindowHost::showSaveFailure(const char* utf8Text) { window_->showSaveFailure(QString::fromUtf8(utf8Text)); }

void QtWindowHost::showWriteNotice(const char* utf8Text) { window_->showWriteNotice(QString::fromUtf8(utf8Text)); }

void QtWindowHost::showSaveNote(int, const char* utf8Text) {
  window_->refreshSlotMenus();
  window_->showNote(QString::fromUtf8(utf8Text));
}

bool QtWindowHost::confirmSlotAction(SlotAction action, int slot) {
  const bool saving = action == SlotAction::saveOver;
  if (slot != quickSlot) return window_->confirmSlotCommand((saving ? commandSaveBase : commandLoadBase) + slot);
  if (!confirmationsWanted()) return true;
  const QString question = quickSlotQuestion(saving);
  if (question.isEmpty()) return true;
  bool yes = false;
  window_->runModal([&] { yes = askYesNo(window_, question); });
  return yes;
}

void QtWindowHost::showSaveScreen(bool saving) { window_->showSaveScreen(saving); }

void QtWindowHost::slotTaken(bool saving, int slot) { window_->recorder().slot(saving, slot); }

void QtWindowHost::showSaveFolder(const char* utf8Text) {
  window_->runModal(
      [&] { showBox(QMessageBox::Information, QStringLiteral("Harlo"), QString::fromUtf8(utf8Text), window_); });
}

bool QtWindowHost::displayMode(int index, DisplayMode& mode) {
  const std::vector<DisplayMode> modes = displayModesOf(window_->screen());
  if (index < 0 || index >= static_cast<int>(modes.size())) return false;
  mode = modes[static_cast<size_t>(index)];
  return true;
}

bool QtWindowHost::changeDisplayMode(int width, int height, int bitsPerPixel) {
  return displayModeListed(displayModesOf(window_->screen()), width, height, bitsPerPixel);
}

void QtWindowHost::restoreDisplayMode() {}

void QtWindowHost::enterFullScreenWindow() { window_->enterFullScreenWindow(); }

void QtWindowHost::leaveFullScreenWindow() { window_->leaveFullScreenWindow(); }

// ---------------------------------------------------------------------------
// GameWindow

GameWindow::GameWindow()
    : view_(new PictureView(this)),
      services_(view_,
                [this](int timer) {
                  if (destroyed_) return;
                  readerTimer(timer);
                  messageTaken();
                }),
      host_(this),
      // Owned by the window, so that Wayland places it relative to the window.
      popup_(this),
      speech_(std::make_unique<SystemSpeech>(nullptr,
                                             [this](const std::string& reason) {
                                               QMetaObject::invokeMethod(
                                                   this, [this, reason] { speechFailed(reason); },
                                                   Qt::QueuedConnection);
                                             },
                                             true)),
      textHost_(std::make_unique<QtReaderTextHost>(view_)) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Harlo ADV System"));
  setCentralWidget(view_);
  buildMenus();
  saveScreen_ = new SaveScreen(this, view_);
  idleTimer_.setSingleShot(true);
  idleTimer_.setInterval(0);
  connect(&idleTimer_, &QTimer::timeout, this, &GameWindow::idle);
  blinkTimer_.setSingleShot(true);
  blinkTimer_.setTimerType(Qt::PreciseTimer);
  connect(&blinkTimer_, &QTimer::timeout, this, &GameWindow::idle);
  advanceTimer_.setSingleShot(true);
  advanceTimer_.setTimerType(Qt::PreciseTimer);
  connect(&advanceTimer_, &QTimer::timeout, this, [this] {
    if (destroyed_) return;
    readerAdvance();
    messageTaken();
  });
  placeBackTimer_.setSingleShot(true);
  placeBackTimer_.setInterval(1000);
  connect(&placeBackTimer_, &QTimer::timeout, this, [this] {
    placeBack();
    placingBack_ = false;
  });
  noteTimer_.setSingleShot(true);
  connect(&noteTimer_, &QTimer::timeout, this, [this] {
    note_.clear();
    view_->update();
  });
  scale_ = storedViewScale();
  if (QAction* action = scaleAction(scale_)) action->setChecked(true);
  // The window itself is sized by start, after the engine's start: sizing asks
  // for the menu bar's Japanese titles, whose fonts are still being looked up
  // on another thread as the window is made.
  view_->setFixedSize(pictureWidth * scale_, pictureHeight * scale_);
  view_->setFocus();
}

GameWindow::~GameWindow() {
  if (started_ && !destroyed_) close();
  speech_.reset();
  givePieceEndsBack(this);
  idleTimer_.stop();
  blinkTimer_.stop();
  advanceTimer_.stop();
  if (mainWindow() == &services_) setMainWindow(nullptr);
  if (windowHost() == &host_) setWindowHost(nullptr);
}

void GameWindow::buildMenus() {
  auto addCommand = [this](QMenu* menu, int command, const QString& label) {
    QAction* action = menu->addAction(label);
    connect(action, &QAction::triggered, this, [this, command] {
      if (confirmSlotCommand(command)) postCommand(command);
    });
    commands_[command] = action;
  };

  QMenu* mainMenu = menuBar()->addMenu(QStringLiteral("メインメニュー(&M)"));
  for (const MenuEntry& entry : mainEntries) addCommand(mainMenu, entry.command, QString::fromUtf8(entry.label));
  QMenu* saveMenu = menuBar()->addMenu(QStringLiteral("セーブ(&S)"));
  for (int slot = firstSaveSlot; slot <= lastSaveSlot; ++slot) addCommand(saveMenu, commandSaveBase + slot, QStringLiteral("セーブ&%1").arg(slot));
  QMenu* loadMenu = menuBar()->addMenu(QStringLiteral("ロード(&L)"));
  for (int slot = firstSaveSlot; slot <= lastSaveSlot; ++slot) addCommand(loadMenu, commandLoadBase + slot, QStringLiteral("ロード&%1").arg(slot));
  // The save screen opens once the menu has closed and given the keyboard back.
  auto addScreen = [this](QMenu* menu, const QString& label, bool saving) {
    QAction* action = menu->addAction(label);
    connect(action, &QAction::triggered, this,
            [this, saving] { QTimer::singleShot(0, this, [this, saving] { showSaveScreen(saving); }); });
  };
  saveMenu->addSeparator();
  addScreen(saveMenu, QStringLiteral("セーブ画面(&G)…\tF2"), true);
  connect(saveMenu->addAction(QStringLiteral("クイックセーブ(&Q)\tF5")), &QAction::triggered, this, [this] {
    readerQuickSave();
    messageTaken();
  });
  loadMenu->addSeparator();
  addScreen(loadMenu, QStringLiteral("ロード画面(&G)…\tF3"), false);
  quickLoad_ = loadMenu->addAction(QString());
  connect(quickLoad_, &QAction::triggered, this, [this] {
    readerQuickLoad();
    messageTaken();
  });
  // The dates may change behind the player's back (another copy of it, a file
  // manager): each opening reads them afresh.
  connect(saveMenu, &QMenu::aboutToShow, this, &GameWindow::refreshSlotMenus);
  connect(loadMenu, &QMenu::aboutToShow, this, &GameWindow::refreshSlotMenus);

  // The popup holds the same three menus, as cascading entries.
  popup_.addAction(mainMenu->menuAction());
  popup_.addAction(saveMenu->menuAction());
  popup_.addAction(loadMenu->menuAction());

  viewMenu_ = menuBar()->addMenu(QStringLiteral("表示(&V)"));
  scaleGroup_ = new QActionGroup(this);
  for (int scale = 1; scale <= largestViewScale; ++scale) {
    QAction* action = viewMenu_->addAction(
        QStringLiteral("%1 倍  %2 x %3(&%1)").arg(scale).arg(pictureWidth * scale).arg(pictureHeight * scale));
    action->setCheckable(true);
    action->setData(scale);
    scaleGroup_->addAction(action);
    connect(action, &QAction::triggered, this, [this, scale] {
      setScale(scale);
      storeViewScale(scale);
      messageTaken();
    });
  }

  viewMenu_->addSeparator();
  sharpText_ = storedSharpText();
  sharpTextAction_ = viewMenu_->addAction(QStringLiteral("くっきり文字(&K)"));
  sharpTextAction_->setCheckable(true);
  sharpTextAction_->setChecked(sharpText_);
  connect(sharpTextAction_, &QAction::toggled, this, [this](bool on) {
    sharpText_ = on;
    storeSetting("sharpText", on ? 1 : 0);
    view_->update();
    messageTaken();
  });

  readerMenus_ = addReaderMenus(menuBar(), viewMenu_, viewMenu_, this, [this] { messageTaken(); },
                                [this](int virtualKey) { recorder_.key(virtualKey); });

  // Where the saves go, asked at any time (the first save kept outside the
  // game's folder also says it in a box).
  viewMenu_->addSeparator();
  saveFolderAction_ = viewMenu_->addAction(QStringLiteral("セーブの保存先(&F)…"));
  connect(saveFolderAction_, &QAction::triggered, this, [this] {
    runModal([&] {
      showBox(QMessageBox::Information, QStringLiteral("Harlo"), QString::fromStdString(saveFolderText(false)), this);
    });
  });
  connect(viewMenu_->addAction(QStringLiteral("設定(&P)…")), &QAction::triggered, this,
          [this] { QTimer::singleShot(0, this, [this] { showSettings(); }); });

  // Sound that is off is told here (and once on standard error); the device is
  // looked for while the window opens, so the entry is settled at each opening.
  soundOffAction_ = viewMenu_->addAction(QString());
  soundOffAction_->setEnabled(false);
  soundOffAction_->setVisible(false);
  // Only entries given a tooltip of their own show one.
  viewMenu_->setToolTipsVisible(true);
  connect(viewMenu_, &QMenu::aboutToShow, this, &GameWindow::refreshSoundNote);

  // A menu closed with Escape leaves the bar holding the keyboard, its title
  // lit, so that Space or Enter would open it again and L would open ロード:
  // whenever a menu closes, the keyboard goes back to the picture.
  for (QMenu* menu : findChildren<QMenu*>())
    connect(menu, &QMenu::aboutToHide, this, &GameWindow::keyboardToPicture, Qt::QueuedConnection);

  // Entries 1792 and 2048 carry check marks wherever they exist; these menus
  // hold none, so setMidiBackendChecks finds nothing to mark.
  for (auto& [command, action] : commands_) {
    if (command == commandSequencer || command == commandLibrary) action->setCheckable(true);
  }
}

QAction* GameWindow::commandAction(int command) const {
  auto found = commands_.find(command);
  return found == commands_.end() ? nullptr : found->second;
}

QAction* GameWindow::scaleAction(int scale) const {
  for (QAction* action : scaleGroup_->actions()) {
    if (action->data().toInt() == scale) return action;
  }
  return nullptr;
}

void GameWindow::setScale(int scale) {
  if (scale < 1 || scale > largestViewScale) return;
  scale_ = scale;
  if (QAction* action = scaleAction(scale)) action->setChecked(true);
  if (!fullScreen_) applyWindowedSize();
  view_->update();
}

void GameWindow::applyWindowedSize() {
  view_->setFixedSize(pictureWidth * scale_, pictureHeight * scale_);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
}

void GameWindow::start() {
  setMainWindow(&services_);
  setWindowHost(&host_);
  started_ = true;
  takePieceEnds(this);
  setPieceEndHook(queuePieceEnd);
  installPictureAccessibility();
  setSpeechDevice(speech_.get());
  setReaderTextHost(textHost_.get());
  // The replay's clock starts with the engine, as the runner's does.
  recorder_.start([this] { return services_.clock(); });
  readerWindowCreated(true);
  refreshSlotMenus();
  // At the corner of the screen it opens on (the whole desktop's corner for the
  // primary screen), at a size that screen has room for.
  QScreen* opening = screen();
  setScale(startingScale(rememberedViewScale(), opening->size(), opening->availableGeometry(), chrome()));
  move(opening->geometry().topLeft());
  show();
  // What the last window could not tell as it closed.
  const std::string untold = takeLastCloseNote();
  if (!untold.empty()) showNote(QStringLiteral("前回の終了時:\n") + QString::fromStdString(untold), noticeMilliseconds);
  connect(windowHandle(), &QWindow::screenChanged, this, &GameWindow::followScreen);
  followScreen(windowHandle()->screen());
  view_->setFocus();
  messageTaken();
  QTimer::singleShot(soundWithoutFrameMilliseconds, this, [this] {
    if (destroyed_) return;
    startSoundModuleOpening(queueSoundModuleOpened);
    speech_->release();
  });
}

WindowChrome GameWindow::chrome() const {
  WindowChrome chrome;
  chrome.menuBar = menuBar()->sizeHint().height();
  chrome.titleBar = isVisible() && windowHandle() ? windowHandle()->frameMargins().top() : assumedTitleBar;
  return chrome;
}

void GameWindow::followScreen(QScreen* screen) {
  disconnect(screenArea_);
  if (screen) screenArea_ = connect(screen, &QScreen::availableGeometryChanged, this, &GameWindow::updateViewSizes);
  updateViewSizes();
}

void GameWindow::updateViewSizes() {
  // In full screen there is no frame to measure; the sizes are settled when it
  // is left.
  if (!started_ || fullScreen_ || updatingSizes_) return;
  updatingSizes_ = true;
  const QRect available = screen()->availableGeometry();
  const WindowChrome measured = chrome();
  for (int scale = 1; scale <= largestViewScale; ++scale)
    scaleAction(scale)->setEnabled(viewScaleFits(scale, available, measured));
  // A size the screen has no room for gives way; the remembered choice stays for
  // a larger screen.
  if (!viewScaleFits(scale_, available, measured)) setScale(largestFittingScale(available, measured));
  updatingSizes_ = false;
}

void GameWindow::postCommand(int command) {
  QMetaObject::invokeMethod(
      this,
      [this, command] {
        if (destroyed_) return;
        recorder_.command(command);
        readerCommand(command);
        messageTaken();
      },
      Qt::QueuedConnection);
}

void GameWindow::keyboardToPicture() {
  // A submenu that closes leaves its parent open, which keeps the keyboard.
  if (destroyed_ || QApplication::activePopupWidget()) return;
  view_->setFocus(Qt::PopupFocusReason);
  // The bar leaves its keyboard mode, title lit, when it is told it lost the
  // focus, which it is not while the window is not yet active again.
  if (menuBar()->activeAction()) {
    QFocusEvent lost(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(menuBar(), &lost);
  }
}

bool GameWindow::confirmSlotCommand(int command) {
  if (destroyed_ || !confirmationsWanted()) return true;
  const QString question = slotCommandQuestion(command);
  if (question.isEmpty()) return true;
  bool yes = false;
  runModal([&] { yes = askYesNo(this, question); });
  return yes;
}

void GameWindow::pieceEnded(uint32_t generation) {
  if (destroyed_) return;
  windowMidiNotify(generation);
  messageTaken();
}

void GameWindow::framePainted() {
  if (firstFramePainted_ || !isVisible()) return;
  firstFramePainted_ = true;
  // What the first frame does not need comes after it: the sound module, with
  // its libraries, the sound's back-end and the game controllers, opened on a
  // thread of its own while the window goes on. The start's temporaries (the
  // engine's, Qt's, the font lookup's) were freed into the heap, which glibc
  // keeps for later; the free pages are given back.
  startSoundModuleOpening(queueSoundModuleOpened);
  // Reading aloud remembered as on connects now.
  speech_->release();
  QTimer::singleShot(0, this, [] { malloc_trim(0); });
  // The paint is flushed to the window system when the paint event returns; a
  // zero timer runs after that.
  if (reportFirstFrame()) {
    QTimer::singleShot(0, [] {
      std::fputs("harlo: first frame\n", stderr);
      std::fflush(stderr);
    });
  }
}

void GameWindow::soundModuleOpened() {
  if (destroyed_ || padSource_) return;
  finishSoundModule();
  padSource_ = new PadSource(this);
}

void GameWindow::messageTaken() {
  if (destroyed_) return;
  messageDispatched();
  if (!idleTimer_.isActive()) idleTimer_.start();
  // The corner sign follows the modes, which any event may change.
  const int indicator = static_cast<int>(readerIndicator());
  if (indicator != indicatorShown_) {
    indicatorShown_ = indicator;
    view_->update();
  }
}

void GameWindow::runModal(const std::function<void()>& box) {
  ++harlo::windowState().modalDepth;
  blinkTimer_.stop();
  box();
  --harlo::windowState().modalDepth;
  if (!destroyed_ && !idleTimer_.isActive()) idleTimer_.start();
}

void GameWindow::refreshSlotMenus() {
  for (int slot = firstSaveSlot; slot <= lastSaveSlot; ++slot) {
    int64_t seconds = 0;
    const bool saved = slotSavedAt(slot, seconds);
    // The text after a tab is the entry's right-hand column.
    const QString when = saved ? QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("MM/dd HH:mm"))
                               : QStringLiteral("−");
    if (QAction* save = commandAction(commandSaveBase + slot))
      save->setText(QStringLiteral("セーブ&%1\t%2").arg(slot).arg(when));
    if (QAction* load = commandAction(commandLoadBase + slot)) {
      load->setText(QStringLiteral("ロード&%1\t%2").arg(slot).arg(when));
      load->setEnabled(saved);
    }
  }
  int64_t seconds = 0;
  const bool quick = slotFileSavedAt(quickSlotFileName, seconds);
  const QString when = quick ? QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("MM/dd HH:mm"))
                             : QStringLiteral("−");
  quickLoad_->setText(QStringLiteral("クイックロード(&Q)\tF9  %1").arg(when));
  quickLoad_->setEnabled(quick);
}

void GameWindow::showSaveScreen(bool saving) {
  if (destroyed_ || !started_ || !readerGameRunning()) return;
  saveScreen_->open(saving);
}

void GameWindow::showSettings() {
  if (destroyed_) return;
  SettingsDialog dialog(this);
  runModal([&] { dialog.exec(); });
  view_->setFocus();
  messageTaken();
}

void GameWindow::paintIndicator(QPainter& painter, const QRect& picture) const {
  QString text;
  switch (readerIndicator()) {
    case ReadingIndicator::none: return;
    case ReadingIndicator::skip: text = QStringLiteral("スキップ ▶▶"); break;
    case ReadingIndicator::readSkip: text = QStringLiteral("既読スキップ ▶▶"); break;
    case ReadingIndicator::autoAdvance: text = QStringLiteral("オート ▶"); break;
  }
  // At the top right, below the prompt's strip.
  paintTag(painter, picture, text, {14, 6, 30, true, 150});
}

void GameWindow::refreshSoundNote() {
  // The entry stays short; the system's reason, in its own words and often
  // long, is the entry's tooltip.
  const QString reason = QString::fromStdString(soundOffReason());
  soundOffAction_->setText(QStringLiteral("音は出ません"));
  soundOffAction_->setToolTip(QStringLiteral("音を出す装置が開けませんでした。\n%1").arg(reason));
  soundOffAction_->setVisible(!reason.isEmpty());
}

void GameWindow::speechFailed(const std::string& reason) {
  if (destroyed_) return;
  speechUnavailable(reason);
  refreshReaderMenus(readerMenus_);
  std::fprintf(stderr, "harlo: reading aloud is off: %s\n", reason.c_str());
  showNote(QStringLiteral("読み上げできません（読む メニューに理由があります）"));
}

void GameWindow::showSaveFailure(const QString& text) {
  // Also on standard error, where it stays when nobody sits at the window.
  std::fprintf(stderr, "harlo: %s\n", text.toUtf8().constData());
  if (closing_) {
    failuresAtClose_ << text;
    return;
  }
  runModal([&] {
    showBox(QMessageBox::Warning, QStringLiteral("Harlo"), text, this);
  });
}

void GameWindow::showWriteNotice(const QString& text) {
  std::fprintf(stderr, "harlo: %s\n", text.toUtf8().constData());
  // Once the window closes there is no note to show it in: the next start shows it.
  if (closing_) {
    noticesAtClose_ << text;
    return;
  }
  showNote(text, noticeMilliseconds);
}

void GameWindow::showNote(const QString& text, int milliseconds) {
  note_ = text;
  noteTimer_.start(milliseconds);
  view_->update();
}

void GameWindow::watchProject(const std::string& project, const std::string& game) {
  watch_ = new ProjectWatch(this, project, game);
}

void GameWindow::paintProblems(QPainter& painter, const QRect& picture) const {
  if (watch_) paintWatchProblems(painter, picture, watch_->problems());
}

void GameWindow::closeForSignal() {
  endedBySignal_ = true;
  close();
}

void GameWindow::paintNote(QPainter& painter, const QRect& picture) const {
  if (note_.isEmpty()) return;
  // Over the top-left corner of the picture (the prompt blinks at the top
  // right).
  paintTag(painter, picture, note_, {16, 8, 8, false, 170});
}

void GameWindow::idle() {
  if (destroyed_ || !started_) return;
  ++idleWakeups_;
  if (harlo::windowState().modalDepth == 0 && idleTickDue()) {
    readerIdleTick();
    ++idleTicks_;
  }
  armBlinkTimer();
  armAdvanceTimer();
}

void GameWindow::armAdvanceTimer() {
  const int after = destroyed_ ? -1 : readerMillisecondsUntilAdvance();
  if (after < 0) advanceTimer_.stop();
  else advanceTimer_.start(after);
}

void GameWindow::armBlinkTimer() {
  const int wait = millisecondsUntilBlinkDue();
  if (destroyed_ || harlo::windowState().modalDepth > 0 || wait < 0) {
    blinkTimer_.stop();
    return;
  }
  blinkTimer_.start(wait);
}

void GameWindow::enterFullScreenWindow() {
  // Where the window stands, to go back to; while it is still being put back
  // from the last full screen (quick toggles), the place kept is the one before.
  if (!placingBack_) windowedPlace_ = geometry().topLeft();
  placingBack_ = false;
  placeBackTimer_.stop();
  fullScreen_ = true;
  menuBar()->hide();
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  view_->setMinimumSize(0, 0);
  view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  showFullScreen();
  view_->update();
}

void GameWindow::leaveFullScreenWindow() {
  fullScreen_ = false;
  showNormal();
  menuBar()->show();
  applyWindowedSize();
  // The window system and Qt each put a geometry back when they have handled
  // the change of state, which may come after this returns, and the frame is
  // not known before: until it has settled, every move of the window goes on
  // to the place it had, by its picture's corner (which needs no frame).
  placingBack_ = true;
  placeBackTimer_.start();
  placeBack();
  updateViewSizes();
  view_->update();
}

void GameWindow::placeBack() {
  if (fullScreen_ || isFullScreen() || !windowHandle() || geometry().topLeft() == windowedPlace_) return;
  windowHandle()->setPosition(windowedPlace_);
}

void GameWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The settings file may have been edited while the window was in the back.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) readUserSettings();
}

void GameWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (placingBack_) placeBack();
  // The window manager's frame is known once the window has been placed.
  updateViewSizes();
}

void GameWindow::closeEvent(QCloseEvent* event) {
  if (started_ && !destroyed_) {
    // Paints after this show the last picture, kept in the canvas's own image.
    view_->keepPicture();
    recorder_.finish();
    // The shutdown writes "sag"; a box about it waits until the engine is gone
    // and the window takes no more events.
    closing_ = true;
    saveScreen_->close();
    readerWindowDestroyed();
    setSpeechDevice(nullptr);
    setReaderTextHost(nullptr);
    destroyed_ = true;
    givePieceEndsBack(this);
    for (int timer = firstWindowTimer; timer <= lastWindowTimer; ++timer) services_.killTimer(timer);
    idleTimer_.stop();
    blinkTimer_.stop();
    noteTimer_.stop();
    advanceTimer_.stop();
    delete padSource_;
    padSource_ = nullptr;
    // A signal to end always ends: what a box would have told is on standard
    // error already, and the next start shows it. Closed by the user, the
    // failed saves are told in boxes before the window goes.
    if (endedBySignal_) {
      noticesAtClose_ = failuresAtClose_ + noticesAtClose_;
    } else {
      for (const QString& failure : failuresAtClose_)
        showBox(QMessageBox::Warning, QStringLiteral("Harlo"), failure, this);
    }
    failuresAtClose_.clear();
    std::vector<std::string> untold;
    for (const QString& notice : noticesAtClose_) untold.push_back(notice.toStdString());
    noticesAtClose_.clear();
    keepForNextStart(untold);
    QCoreApplication::quit();
  }
  event->accept();
}

}  // namespace harlo
