#pragma once
// The save screen: the five slots and the quick slot over the picture, each
// with the picture of the scene when it was saved (shell/reader/player_slots.h),
// the first row of the text box then, and the date and time it was saved, the
// year included; an empty slot is marked as such. Two pages, セーブ and ロード,
// opened by F2 and F3 (through the reading layer), from the セーブ and ロード
// menus and from the popup (the controller's Start).
//
// Keys: Up and Down (or the wheel) choose a slot, Left, Right and Tab turn to
// the other page, Enter or Space takes it, Escape or Backspace closes; the
// pointer chooses and a click takes, a click on a page's name turns to it and
// a right click closes. A controller's d-pad, A and B are those keys.
// Taking a slot saves or loads through the reading layer, which asks first
// before a save over a save and before a load; done, the screen closes.
//
// For those who do not read it off the picture: with 読み上げ on, the slot
// chosen is said each time the choice moves (the page too when it turns or
// opens); screen readers see the screen as a text named for the page and the
// slot chosen, told of each change while 読み上げ is off
// (shell/reader/reader_outputs.h).
//
// It is a widget of its own over the picture, painted at the window's scale
// (sharp at every size), never drawn into the game's picture; while it is
// open the game takes no input and its timers go on, as behind a message box.
#include <QtWidgets/QWidget>

#include <array>

#include "shell/reader/player_slots.h"

namespace harlo {

class GameWindow;

class SaveScreen final : public QWidget {
 public:
  explicit SaveScreen(GameWindow* window, QWidget* parent);

  // Opens on the page for saving or loading, with the slots read afresh;
  // opened already, it turns to that page.
  void open(bool saving);
  void close();
  bool isOpen() const { return open_; }
  bool saving() const { return saving_; }
  int highlighted() const { return highlight_; }  // 0 to 5: slot 1 to 5, then the quick slot
  const SlotSummary& summary(int row) const { return slots_[static_cast<size_t>(row)]; }
  // The slot chosen in words: its name, 空き or when it was saved and its
  // first row; after the page's name with `withPage`.
  QString choiceText(bool withPage) const;

  // The rectangles in picture coordinates (640 x 480), for the pointer and tests.
  static QRect rowRect(int row);
  static QRect pageRect(bool saving);

 protected:
  // Tab turns the page; it does not move the keyboard to another widget.
  bool focusNextPrevChild(bool) override { return false; }
  // Follows the view's size (another view size, full screen).
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void readSlots();
  void turnTo(bool saving);
  void move(int by);
  // Repaints and tells reading aloud or a screen reader.
  void choiceMoved(bool pageTurned);
  void take(int row);
  bool takeable(int row) const;
  // The row under a point of the widget, or -1; the picture point it is.
  int rowAt(const QPointF& position) const;
  QPointF picturePoint(const QPointF& position) const;

  GameWindow* window_;
  bool open_ = false;
  bool saving_ = true;
  int highlight_ = 0;
  std::array<SlotSummary, playerSlotCount> slots_;
};

}  // namespace harlo
