/*
 * Builds the reading menu and the volume submenu and ties their entries to the reading layer.
 * Triggering an entry runs the layer's function and then the window's `then`; an entry that a key
 * also does reports that key through `asKey` first. The entries keep no state that counts:
 * refreshReaderMenus copies the layer's records into the check marks, once when the menus are
 * built and again before either menu shows.
 */
#include "shell/qt/reader_menus.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "platform/audio/volume.h"
#include "platform/core/virtual_keys.h"
#include "shell/reader/reader_outputs.h"
#include "shell/reader/reader_volume.h"
#include "shell/reader/reading_advance.h"
#include "shell/reader/reading_layer.h"

namespace harlo {
namespace {

// Counts from vkA, so only capitals 'A' to 'Z' make sense: letter('S') is vkA + 18.
constexpr int letter(char c) { return vkA + (c - 'A'); }

// Qt emits triggered when an entry is activated, not on setChecked, so refreshing the check marks
// never runs `act`. With `owner` as the connection's context, the lambda is no longer called once
// the owner is gone.
QAction* entry(QMenu* menu, const QString& label, QObject* owner, const std::function<void()>& act,
               const std::function<void()>& then, bool checkable = false) {
  QAction* action = menu->addAction(label);
  action->setCheckable(checkable);
  QObject::connect(action, &QAction::triggered, owner, [act, then] {
    act();
    then();
  });
  return action;
}

// Radio entries 0 % to 100 %, each setting the volume through `set`.
std::vector<QAction*> steps(QMenu* menu, QObject* owner, void (*set)(int), const std::function<void()>& then) {
  // The group is exclusive by default, which makes the entries radio buttons; the menu owns it.
  auto* group = new QActionGroup(menu);
  std::vector<QAction*> actions;
  // Entry i stands for i * volumeStep percent, and checkStep counts on that order.
  for (int percent = 0; percent <= 100; percent += volumeStep) {
    QAction* action = entry(menu, QStringLiteral("%1 %").arg(percent), owner, [set, percent] { set(percent); }, then, true);
    group->addAction(action);
    actions.push_back(action);
  }
  return actions;
}

// With steps of 10, a volume of 70 checks entry 7 and unchecks the others.
void checkStep(const std::vector<QAction*>& actions, int percent) {
  for (size_t i = 0; i < actions.size(); ++i) {
    const int step = static_cast<int>(i) * volumeStep;
    // A volume between steps (written by hand in harlo.conf) checks none.
    actions[i]->setChecked(step == percent);
  }
}

}  // namespace

ReaderMenus addReaderMenus(QMenuBar* bar, QMenu* before, QMenu* viewMenu, QObject* owner,
                           const std::function<void()>& then, const std::function<void(int)>& asKey) {
  ReaderMenus m;
  // The entry's work, told first as the key that does it.
  const auto keyed = [asKey](int virtualKey, void (*act)()) {
    // Captures by value, because the entry is triggered long after addReaderMenus has returned. An
    // empty `asKey` is skipped, since calling an empty std::function throws.
    return [asKey, virtualKey, act] {
      if (asKey) asKey(virtualKey);
      act();
    };
  };
  m.read = new QMenu(QStringLiteral("読む(&R)"), bar);
  // With no `before`, the null action makes insertMenu append the menu at the end of the bar.
  bar->insertMenu(before ? before->menuAction() : nullptr, m.read);
  // The text after the tab is only shown in the shortcut column; it binds no key.
  m.readSkip = entry(m.read, QStringLiteral("既読スキップ(&S)\tS"), owner, keyed(letter('S'), readerToggleReadSkip), then, true);
  m.autoAdvance = entry(m.read, QStringLiteral("オート(&A)\tA"), owner, keyed(letter('A'), readerToggleAuto), then, true);
  m.read->addSeparator();
  m.history = entry(m.read, QStringLiteral("履歴(&L)\tL"), owner, keyed(letter('L'), readerOpenHistory), then);
  m.hideBox = entry(m.read, QStringLiteral("テキストボックスを隠す(&H)\tH"), owner, keyed(letter('H'), readerHideBox), then);
  m.stepBack = entry(m.read, QStringLiteral("ひとつ戻る(&B)\tBackspace"), owner, keyed(vkBack, readerStepBack), then);
  m.read->addSeparator();
  m.speech = entry(m.read, QStringLiteral("読み上げ(&V)\tV"), owner, keyed(letter('V'), readerToggleSpeech), then, true);
  // Stays hidden until refreshReaderMenus finds a reason in the records. The reason is in a
  // tooltip, which a QMenu shows only after setToolTipsVisible.
  m.speechUnavailable = m.read->addAction(QString());
  m.speechUnavailable->setEnabled(false);
  m.speechUnavailable->setVisible(false);
  m.read->setToolTipsVisible(true);
  // No key of the game's window does these two: a replay has no line for them.
  m.copyToClipboard = entry(m.read, QStringLiteral("クリップボードにコピー(&C)"), owner, readerToggleCopyToClipboard, then, true);
  m.copyText = entry(m.read, QStringLiteral("このメッセージをコピー(&P)\tCtrl+C"), owner, readerCopyText, then);

  viewMenu->addSeparator();
  m.volume = viewMenu->addMenu(QStringLiteral("音量(&O)"));
  m.music = steps(m.volume->addMenu(QStringLiteral("音楽(&M)")), owner, setMusicVolume, then);
  m.effects = steps(m.volume->addMenu(QStringLiteral("効果音(&E)")), owner, setEffectsVolume, then);
  m.volume->addSeparator();
  m.mute = entry(m.volume, QStringLiteral("消音(&U)\tM"), owner, keyed(letter('M'), toggleMute), then, true);

  // The lambda keeps a copy of `m`, so this must come after every field is set: an earlier copy
  // would hold null pointers that the refresh dereferences. The view menu is connected too because
  // the volume submenu hangs in it.
  for (QMenu* menu : {m.read, viewMenu}) QObject::connect(menu, &QMenu::aboutToShow, owner, [m] { refreshReaderMenus(m); });
  refreshReaderMenus(m);
  return m;
}

void refreshReaderMenus(const ReaderMenus& m) {
  const ReadingAdvance& advance = readingAdvance();
  m.readSkip->setChecked(advance.readSkip);
  m.autoAdvance->setChecked(advance.autoAdvance);
  const ReaderOutputs& outputs = readerOutputs();
  m.speech->setChecked(outputs.speech);
  // Short in the menu; the service's own words, which can run long, in the tooltip.
  m.speechUnavailable->setText(QStringLiteral("読み上げできません"));
  m.speechUnavailable->setToolTip(
      QStringLiteral("音声サービスにつながりませんでした。\n%1").arg(QString::fromStdString(outputs.speechUnavailable)));
  m.speechUnavailable->setVisible(!outputs.speechUnavailable.empty());
  m.copyToClipboard->setChecked(outputs.copyToClipboard);
  const AudioVolumes volumes = audioVolumes();
  checkStep(m.music, volumes.music);
  checkStep(m.effects, volumes.effects);
  m.mute->setChecked(volumes.muted);
}

}  // namespace harlo
