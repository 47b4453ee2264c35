/*
 * Exposes the game picture to assistive technology through Qt's accessibility interfaces, as a
 * read-only text widget whose single child, while choices are shown, is a list with one item per
 * choice. Text, counts and highlight are read from readerOutputs() at each query, so the interface
 * objects hold no copy of them. A factory makes the view's interface, which leads on to the list
 * and then to its items. State changes travel the other way: announceShownText compares nothing
 * itself but sends Qt events, using the text it last announced and whether focus was last placed
 * on a choice.
 */
#include "shell/qt/picture_accessible.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QWindow>
#include <QtWidgets/QAccessibleWidget>

#include <vector>

#include "shell/qt/game_window.h"
#include "shell/reader/reader_outputs.h"
#include "shell/reader/reader_text.h"

namespace harlo {
namespace {

// A stop of kind none gives an empty string whatever rows are left in the outputs; the announcing
// code relies on empty meaning nothing to insert or remove.
QString shownText() {
  const ReaderOutputs& outputs = readerOutputs();
  return outputs.shownKind == StopKind::none ? QString() : QString::fromStdString(clipboardText(outputs.shownRows));
}

// Zero for each stop that is not a choice, even when it has rows. The list's existence, the items'
// validity and the bounds checks below all rest on this count, so ordinary text rows are not
// offered as choices.
int choiceCount() {
  const ReaderOutputs& outputs = readerOutputs();
  return outputs.shownKind == StopKind::choices ? static_cast<int>(outputs.shownRows.size()) : 0;
}

class ChoiceListAccessible;
class ChoiceItemAccessible;

// The one list and its items, made when an assistive technology first asks,
// and registered with Qt, which owns them; they read everything they say from
// the reading layer, so they stay right while the view lives.
struct AccessibleChoices {
  // QPointer becomes null by itself when the view is destroyed; list and items then report
  // themselves invalid instead of reaching a dead widget.
  QPointer<PictureView> view;
  ChoiceListAccessible* list = nullptr;
  std::vector<ChoiceItemAccessible*> items;
};
AccessibleChoices choices;

// Declared ahead because the list and its items refer to each other: an item's parent is the list,
// and the list hands out items.
ChoiceListAccessible* choiceList();
ChoiceItemAccessible* choiceItem(int index);

QAccessibleInterface* viewInterface() {
  return choices.view ? QAccessible::queryAccessibleInterface(choices.view.data()) : nullptr;
}

// The handle belongs to the top-level window and is null until that window has a native one, so
// callers can get null even while the view lives.
QWindow* viewWindow() {
  return choices.view && choices.view->window() ? choices.view->window()->windowHandle() : nullptr;
}

// The view's area in screen coordinates. The list and its items all report this same rectangle, as
// no position of a single row is known here.
QRect viewRect() {
  if (!choices.view) return QRect();
  return QRect(choices.view->mapToGlobal(QPoint(0, 0)), choices.view->size());
}

class ChoiceItemAccessible final : public QAccessibleInterface {
 public:
  explicit ChoiceItemAccessible(int index) : index_(index) {}
  // An item outlives the choice it was made for. With items 0 to 4 made for five choices and three
  // now shown, items 3 and 4 are invalid until a longer choice comes.
  bool isValid() const override { return choices.view && index_ < choiceCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return viewWindow(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    // The validity test also guards the row lookup below, since index_ can lie past the end of the
    // rows now shown.
    if (t != QAccessible::Name || !isValid()) return QString();
    return QString::fromStdString(readerOutputs().shownRows[static_cast<size_t>(index_)]);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return viewRect(); }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.selectable = true;
    state.focusable = true;
    state.readOnly = true;
    // Selected follows the highlight alone; focused also needs the view to hold the keyboard
    // focus, because the items are no widgets and cannot hold it themselves.
    const bool current = isValid() && readerOutputs().highlight == index_;
    state.selected = current;
    state.focused = current && choices.view && choices.view->hasFocus();
    return state;
  }

 private:
  int index_;
};

class ChoiceListAccessible final : public QAccessibleInterface {
 public:
  bool isValid() const override { return choices.view && choiceCount() > 0; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return viewWindow(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return viewInterface(); }
  QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < choiceCount() ? choiceItem(index) : nullptr;
  }
  int childCount() const override { return choiceCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Bounded twice because the vector and the shown choices differ in length: items are made on
    // demand, so there may be fewer, and are kept afterwards, so there may be more.
    for (int i = 0; i < choiceCount() && i < static_cast<int>(choices.items.size()); ++i)
      if (choices.items[static_cast<size_t>(i)] == child) return i;
    return -1;
  }
  QAccessibleInterface* focusChild() const override {
    const int highlight = readerOutputs().highlight;
    return highlight >= 0 && highlight < choiceCount() ? choiceItem(highlight) : nullptr;
  }
  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? QStringLiteral("選択肢") : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return viewRect(); }
  QAccessible::Role role() const override { return QAccessible::List; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    return state;
  }
};

QAccessibleInterface* ChoiceItemAccessible::parent() const { return choiceList(); }

ChoiceListAccessible* choiceList() {
  if (!choices.list) {
    choices.list = new ChoiceListAccessible;
    QAccessible::registerAccessibleInterface(choices.list);
  }
  return choices.list;
}

// Fills the vector up to index, so an item's position always equals its index_: asking for 2 when
// it is empty makes 0, 1 and 2. Items are reused for later choices and not removed here. The index
// must not be negative; the callers check it against choiceCount() first.
ChoiceItemAccessible* choiceItem(int index) {
  while (static_cast<int>(choices.items.size()) <= index) {
    auto* item = new ChoiceItemAccessible(static_cast<int>(choices.items.size()));
    QAccessible::registerAccessibleInterface(item);
    choices.items.push_back(item);
  }
  return choices.items[static_cast<size_t>(index)];
}

// The view: its name and its text are the stop on the screen.
class PictureViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit PictureViewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return shownText();
    if (t == QAccessible::Description) return QStringLiteral("ゲームの画面");
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
  }
  int childCount() const override { return choiceCount() > 0 ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && choiceCount() > 0 ? choiceList() : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // The null test matters: choices.list is null until first asked for, and a null child would
    // otherwise match it.
    return child && child == choices.list && choiceCount() > 0 ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override {
    return choiceCount() > 0 ? choiceList()->focusChild() : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast must come before the conversion to void*: the text interface is a second base, at
    // its own address within the object, and the caller turns the pointer back into that type.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The text, read only, without a cursor or a selection.
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // Offsets count QString's UTF-16 units, as characterCount() does. A negative or too large end
  // means the end of the text, and a negative start means 0: for ten units, (-3, 4) gives the
  // first four, (6, -1) the last four and (5, 5) an empty string.
  QString text(int startOffset, int endOffset) const override {
    const QString all = shownText();
    if (endOffset < 0 || endOffset > all.size()) endOffset = static_cast<int>(all.size());
    if (startOffset < 0) startOffset = 0;
    return startOffset < endOffset ? all.mid(startOffset, endOffset - startOffset) : QString();
  }
  int characterCount() const override { return static_cast<int>(shownText().size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // Reports the whole text as one run without attributes.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
  }
};

// Returns null for objects of other classes, which leaves them to Qt's other factories. The view
// is remembered here so that list and items have it before any announcement.
QAccessibleInterface* pictureViewFactory(const QString&, QObject* object) {
  auto* view = dynamic_cast<PictureView*>(object);
  if (!view) return nullptr;
  choices.view = view;
  return new PictureViewAccessible(view);
}

// What the view said last, for the text-changed event, and whether the focus
// was last given to a choice.
QString announced;
bool choiceFocused = false;

}  // namespace

void installPictureAccessibility() {
  static bool installed = false;
  if (installed) return;
  QAccessible::installFactory(pictureViewFactory);
  installed = true;
}

// With highlightOnly the text events are skipped and only selection and focus are reported, so
// moving through the choices does not announce the whole text again.
void announceShownText(PictureView* view, bool highlightOnly) {
  if (!view || !QAccessible::isActive()) return;
  choices.view = view;
  if (!highlightOnly) {
    const QString now = shownText();
    // Tells listeners that the children may have changed, as the choice list comes and goes with
    // the stop.
    QAccessibleEvent reorder(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    QAccessibleEvent name(view, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    // A change is sent as removal of the entire old text followed by insertion of the new, both at
    // offset 0. The old text has to come from announced, since the reading layer already holds the
    // new one.
    if (!announced.isEmpty()) {
      QAccessibleTextRemoveEvent removed(view, 0, announced);
      QAccessible::updateAccessibility(&removed);
    }
    if (!now.isEmpty()) {
      QAccessibleTextInsertEvent inserted(view, 0, now);
      QAccessible::updateAccessibility(&inserted);
    }
    announced = now;
  }
  // Without keyboard focus on the view, no selection or focus event is sent, so another widget's
  // focus is not taken over in the listener's eyes.
  if (!view->hasFocus()) return;
  // The focus follows the highlight among the choices, and comes back to the
  // view when there is none.
  const int highlight = readerOutputs().highlight;
  if (highlight >= 0 && highlight < choiceCount()) {
    ChoiceItemAccessible* item = choiceItem(highlight);
    QAccessibleEvent selected(item, QAccessible::Selection);
    QAccessible::updateAccessibility(&selected);
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    choiceFocused = true;
  } else if (choiceFocused) {
    QAccessibleEvent focus(view, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    choiceFocused = false;
  }
}

}  // namespace harlo
