/*
 * Draws the save and load pages over the game's picture and carries out the slot the player
 * chooses. open reads all slots into slots_ and turnTo picks the page and the first highlight;
 * keys, mouse and wheel then move highlight_ or call take, which saves or loads through the
 * reading layer. Layout and hit tests share one set of rectangles in picture coordinates, scaled
 * to where the view shows its picture. While the screen is open it holds modalDepth up by one, and
 * close gives it back.
 */
#include "shell/qt/save_screen.h"

#include <QtCore/QDateTime>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAccessibleWidget>

#include "shell/qt/game_window.h"
#include "shell/qt/view_sizes.h"
#include "shell/reader/reader_outputs.h"
#include "shell/reader/reading_layer.h"
#include "shell/save_reports.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

constexpr int rows = playerSlotCount;
// In picture pixels, before scaling. The sixth row starts at 44 + 5 * 72 = 404 and ends at 472;
// the 4 pixels between rows belong to no row.
constexpr int rowLeft = 16;
constexpr int rowTop = 44;
constexpr int rowWidth = 608;
constexpr int rowHeight = 68;
constexpr int rowPitch = 72;
constexpr int textLeft = 98;

int slotOfRow(int row) { return row + 1; }  // the quick slot (6) is the last row

QString slotName(int row) {
  const int n = slotOfRow(row);
  return n == quickSlot ? QStringLiteral("クイックセーブ") : QStringLiteral("セーブ%1").arg(n);
}

QString savedAtText(const SlotSummary& slot) {
  // savedAt is in seconds since the epoch; Qt gives it in local time.
  return QDateTime::fromSecsSinceEpoch(slot.savedAt).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

// Sizes are in pixels, not points, because the painter already scales the picture's coordinates.
QFont sized(const QFont& base, int pixels, bool bold) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The screen as screen readers see it: a text whose name is the page and the
// slot chosen, read from the screen whenever they ask.
class SaveScreenAccessible final : public QAccessibleWidget {
 public:
  explicit SaveScreenAccessible(SaveScreen* screen) : QAccessibleWidget(screen, QAccessible::StaticText) {}
  QString text(QAccessible::Text t) const override {
    // Always with the page, as a screen reader may ask at any moment, not just after a change.
    if (t == QAccessible::Name) return static_cast<const SaveScreen*>(widget())->choiceText(true);
    return QAccessibleWidget::text(t);
  }
};

// Null leaves any other object to Qt's other factories.
QAccessibleInterface* saveScreenFactory(const QString&, QObject* object) {
  auto* screen = dynamic_cast<SaveScreen*>(object);
  return screen ? new SaveScreenAccessible(screen) : nullptr;
}

void installAccessibility() {
  static bool installed = false;
  if (installed) return;
  QAccessible::installFactory(saveScreenFactory);
  installed = true;
}

}  // namespace

// Starts hidden and needs a parent, whose resizes it filters to keep covering it. Mouse tracking
// lets the highlight follow the pointer with no button pressed. Without a system background,
// paintEvent must fill the whole widget.
SaveScreen::SaveScreen(GameWindow* window, QWidget* parent) : QWidget(parent), window_(window) {
  installAccessibility();
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  hide();
  parent->installEventFilter(this);
}

// Returning false lets the parent handle its event as usual.
bool SaveScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

QRect SaveScreen::rowRect(int row) { return QRect(rowLeft, rowTop + row * rowPitch, rowWidth, rowHeight); }

QRect SaveScreen::pageRect(bool saving) { return QRect(saving ? 16 : 120, 8, 96, 28); }

void SaveScreen::readSlots() {
  for (int row = 0; row < rows; ++row) slots_[static_cast<size_t>(row)] = readSlotSummary(slotOfRow(row));
}

void SaveScreen::open(bool saving) {
  // Opening again while open only rereads the slots and turns the page; modalDepth must not rise
  // twice, since close lowers it once.
  if (!open_) {
    open_ = true;
    // Qualified because QWidget has a windowState() of its own. A depth above 0 also makes
    // ProjectWatch::buildDone put off reloading the game.
    ++harlo::windowState().modalDepth;
    setGeometry(parentWidget()->rect());
    show();
    raise();
  }
  // Before turnTo, which chooses the highlight from what was read.
  readSlots();
  turnTo(saving);
  setFocus();
}

// For example セーブ画面、セーブ2、空き for an empty second slot on the save page. A saved slot gives its time
// instead, and its first row when that is not empty.
QString SaveScreen::choiceText(bool withPage) const {
  const SlotSummary& slot = slots_[static_cast<size_t>(highlight_)];
  QStringList parts;
  if (withPage) parts << (saving_ ? QStringLiteral("セーブ画面") : QStringLiteral("ロード画面"));
  parts << slotName(highlight_);
  if (!slot.saved) parts << QStringLiteral("空き");
  else parts << savedAtText(slot);
  if (slot.saved && !slot.firstRow.empty()) parts << QString::fromStdString(slot.firstRow);
  return parts.join(QStringLiteral("、"));
}

void SaveScreen::choiceMoved(bool pageTurned) {
  update();
  // Reading aloud says it; else a screen reader is told, so that the two
  // voices do not talk at once.
  if (readerOutputs().speech) {
    sayHostText(choiceText(pageTurned).toStdString());
  } else if (QAccessible::isActive()) {
    // Carries no text: the screen reader asks for the name again and gets choiceText(true).
    QAccessibleEvent name(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
  }
}

// Does nothing when already closed, so modalDepth falls once for each opening. The keyboard goes
// back to the view, or the game would get no keys.
void SaveScreen::close() {
  if (!open_) return;
  open_ = false;
  --harlo::windowState().modalDepth;
  hide();
  window_->view()->setFocus();
  window_->messageTaken();
}

void SaveScreen::turnTo(bool saving) {
  saving_ = saving;
  // On the load page the newest save; on the save page the first empty slot,
  // else the newest save, which a player most often saves over again.
  int newest = -1;
  for (int row = 0; row < rows; ++row) {
    const SlotSummary& s = slots_[static_cast<size_t>(row)];
    // Only a strictly later time replaces the newest, so of two equal times the lower row wins.
    // With nothing saved, newest stays -1 and row 0 is highlighted.
    if (s.saved && (newest < 0 || s.savedAt > slots_[static_cast<size_t>(newest)].savedAt)) newest = row;
  }
  highlight_ = newest >= 0 ? newest : 0;
  if (saving) {
    // These rows are slots 1 to lastSaveSlot. With slots 1 and 3 saved, row 1 (セーブ2) is
    // highlighted.
    for (int row = 0; row < lastSaveSlot; ++row) {
      if (!slots_[static_cast<size_t>(row)].saved) {
        highlight_ = row;
        break;
      }
    }
  }
  choiceMoved(true);
}

// Any slot can be saved to, but only a saved one can be loaded.
bool SaveScreen::takeable(int row) const { return saving_ || slots_[static_cast<size_t>(row)].saved; }

void SaveScreen::move(int by) {
  // % keeps the sign in C++, hence the added rows: from row 0 up by one gives -1, then 5. Steps
  // larger than the list wrap too: from row 1 by -8 gives -7, then -1, then 5.
  highlight_ = ((highlight_ + by) % rows + rows) % rows;
  choiceMoved(false);
}

void SaveScreen::take(int row) {
  // rowAt gives -1 outside the rows, so such a click ends here, as does loading an empty slot.
  if (row < 0 || row >= rows || !takeable(row)) return;
  highlight_ = row;
  update();
  // When the layer returns false the screen stays open with the same highlight, so the player can
  // choose again.
  const bool done = saving_ ? readerSaveSlot(slotOfRow(row)) : readerLoadSlot(slotOfRow(row));
  if (done) close();
  else window_->messageTaken();
}

// The inverse of paintEvent's translate and scale; the two must change together. With the picture
// at (100, 0) and twice its size, (300, 100) becomes (100, 50).
QPointF SaveScreen::picturePoint(const QPointF& position) const {
  const QRect area = window_->view()->pictureArea();
  const qreal scale = area.height() / qreal(pictureHeight);
  return (position - QPointF(area.topLeft())) / scale;
}

int SaveScreen::rowAt(const QPointF& position) const {
  const QPointF at = picturePoint(position);
  for (int row = 0; row < rows; ++row)
    if (QRectF(rowRect(row)).contains(at)) return row;
  return -1;
}

void SaveScreen::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up: move(-1); break;
    case Qt::Key_Down: move(1); break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: turnTo(!saving_); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: take(highlight_); break;
    case Qt::Key_Escape:
    case Qt::Key_Backspace: close(); break;
    // F2 and F3 turn to their page, or close it when it is the one shown.
    case Qt::Key_F2:
    case Qt::Key_F3:
      // On the save page F2 closes and F3 turns to loading; on the load page it is the other way
      // round.
      if ((event->key() == Qt::Key_F2) == saving_) close();
      else turnTo(event->key() == Qt::Key_F2);
      break;
    default: break;
  }
  // Keys without a use here are accepted too, so that they do not pass on to the parent widget.
  event->accept();
}

void SaveScreen::mouseMoveEvent(QMouseEvent* event) {
  const int row = rowAt(event->position());
  // Only a change of row counts, so that moving within a row does not speak it again. Off the rows
  // the highlight stays.
  if (row >= 0 && row != highlight_) {
    highlight_ = row;
    choiceMoved(false);
  }
}

void SaveScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return close();
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = picturePoint(event->position());
  // The tabs are tried before the rows. Clicking the tab already shown runs turnTo again, which
  // puts the highlight back on its first choice.
  for (bool page : {true, false})
    if (QRectF(pageRect(page)).contains(at)) return turnTo(page);
  take(rowAt(event->position()));
}

void SaveScreen::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 for a usual wheel notch, positive when turned away from the player; the sign is
  // reversed so that this moves up the list.
  const int notches = event->angleDelta().y() / 120;
  if (notches != 0) move(-notches);
  event->accept();
}

void SaveScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Covers the borders around the picture as well, in widget coordinates, so it comes before the
  // transform.
  painter.fillRect(rect(), Qt::black);
  const QRect area = window_->view()->pictureArea();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Translated before scaling, so that the offset stays in widget pixels.
  painter.translate(area.topLeft());
  const qreal scale = area.height() / qreal(pictureHeight);
  painter.scale(scale, scale);
  // A panel that hides the game's picture and its text box whole.
  painter.fillRect(QRect(0, 0, pictureWidth, pictureHeight), QColor(14, 16, 28));

  const QFont base = font();
  for (bool page : {true, false}) {
    const QRect tab = pageRect(page);
    const bool shown = page == saving_;
    painter.setPen(Qt::NoPen);
    painter.setBrush(shown ? QColor(255, 255, 255, 60) : QColor(255, 255, 255, 16));
    painter.drawRoundedRect(tab, 4, 4);
    painter.setFont(sized(base, 17, shown));
    painter.setPen(shown ? Qt::white : QColor(170, 170, 180));
    painter.drawText(tab, Qt::AlignCenter, page ? QStringLiteral("セーブ") : QStringLiteral("ロード"));
  }
  painter.setFont(sized(base, 12, false));
  painter.setPen(QColor(170, 170, 180));
  painter.drawText(QRect(230, 8, 394, 28), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("↑↓ 選ぶ　Enter 決定　←→ セーブ／ロード　Esc 戻る"));

  for (int row = 0; row < rows; ++row) {
    const SlotSummary& slot = slots_[static_cast<size_t>(row)];
    const QRect box = rowRect(row);
    const bool lit = row == highlight_;
    const bool dim = !takeable(row);
    painter.setBrush(lit ? QColor(255, 255, 255, 48) : QColor(255, 255, 255, 12));
    painter.setPen(lit ? QPen(QColor(255, 255, 255, 220), 2) : Qt::NoPen);
    painter.drawRoundedRect(box, 4, 4);

    const QRect picture(box.x() + 6, box.y() + 4, 80, 60);
    if (slot.hasThumbnail) {
      // QImage does not copy these bytes, so the slot must outlive it. The line length is given
      // because QImage otherwise expects lines padded to 4 bytes.
      const QImage image(slot.thumbnail.rgb.data(), thumbnailWidth, thumbnailHeight, thumbnailWidth * 3,
                         QImage::Format_RGB888);
      painter.drawImage(picture, image);
    } else {
      painter.fillRect(picture, QColor(40, 42, 56));
    }

    const QColor text = dim ? QColor(120, 120, 130) : Qt::white;
    painter.setPen(text);
    painter.setFont(sized(base, 16, true));
    painter.drawText(QRect(box.x() + textLeft, box.y() + 4, 200, 26), Qt::AlignLeft | Qt::AlignVCenter,
                     slotName(row));
    painter.setFont(sized(base, 14, false));
    if (slot.saved) {
      painter.drawText(QRect(box.x() + 300, box.y() + 4, box.width() - 310, 26), Qt::AlignRight | Qt::AlignVCenter,
                       savedAtText(slot));
    }
    painter.setFont(sized(base, 16, false));
    // 608 - 98 - 10 leaves 500 pixels for the row.
    const QRect first(box.x() + textLeft, box.y() + 34, box.width() - textLeft - 10, 26);
    const QString line = slot.saved ? QString::fromStdString(slot.firstRow) : QStringLiteral("空き");
    painter.setPen(slot.saved ? text : QColor(140, 140, 150));
    // Measured with the font just set on the painter, so the text is cut where it would really run
    // over.
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(painter.font()).elidedText(line, Qt::ElideRight, first.width()));
  }
}

}  // namespace harlo
