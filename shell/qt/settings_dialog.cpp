/*
 * Builds the dialog's widgets from the values in force and gives them handlers that apply a change
 * at once, so closing the dialog undoes nothing. Every widget gets its value before its signal is
 * connected, which keeps merely opening the dialog from storing or switching anything. Some
 * handlers set the live value and call remember(), others go through the volume functions or the
 * menu entries, and those that can only flip a state compare it with the box first.
 */
#include "shell/qt/settings_dialog.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <string>

#include "platform/audio/volume.h"
#include "platform/core/settings.h"
#include "shell/qt/confirmations.h"
#include "shell/qt/dialogs.h"
#include "shell/qt/game_window.h"
#include "shell/reader/reader_outputs.h"
#include "shell/reader/reader_volume.h"
#include "shell/reader/reading_advance.h"

namespace harlo {
namespace {

// A settings file that cannot be written costs the player only the memory of
// the setting; the setting itself is already in force.
void remember(const char* key, int value) { storeUserSettings({{key, std::to_string(value)}}); }

QSpinBox* milliseconds(const char* name, int most, int step, int value) {
  auto* box = new QSpinBox;
  box->setObjectName(QString::fromLatin1(name));
  // The range goes in before the value because a new spin box allows only 0 to 99: a pause of 1500
  // set first would be cut to 99. A value above `most` is shown as `most`, while the setting stays
  // as it was until the box is changed.
  box->setRange(0, most);
  box->setSingleStep(step);
  box->setSuffix(QStringLiteral(" ミリ秒"));
  box->setValue(value);
  return box;
}

QCheckBox* checkBox(const QString& label, const char* name, bool on) {
  auto* box = new QCheckBox(label);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

QSlider* percent(const char* name, int value) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(QString::fromLatin1(name));
  // A new slider ends at 99, so the range must be set before a value of 100 can be taken.
  slider->setRange(0, 100);
  slider->setSingleStep(volumeStep);
  slider->setPageStep(volumeStep);
  slider->setTickInterval(volumeStep);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setValue(value);
  return slider;
}

}  // namespace

SettingsDialog::SettingsDialog(GameWindow* window) : QDialog(window, boxWindowFlags) {
  setWindowTitle(QStringLiteral("設定"));
  ReadingAdvance& advance = readingAdvance();

  auto* reading = new QGroupBox(QStringLiteral("読み進め"));
  auto* readingForm = new QFormLayout(reading);
  QSpinBox* pause = milliseconds("autoPause", 60000, 100, static_cast<int>(advance.autoPause));
  QSpinBox* perCharacter = milliseconds("autoPerCharacter", 1000, 10, static_cast<int>(advance.autoPerCharacter));
  readingForm->addRow(QStringLiteral("オートの待ち時間"), pause);
  readingForm->addRow(QStringLiteral("　＋ 1 文字ごとに"), perCharacter);
  QCheckBox* skipUnread = checkBox(QStringLiteral("Ctrl のスキップで未読の文も飛ばす"), "skipUnread", advance.skipUnread);
  QCheckBox* confirm =
      checkBox(QStringLiteral("セーブの上書きとロードの前に確かめる"), "confirm", confirmationsWanted());
  readingForm->addRow(skipUnread);
  readingForm->addRow(confirm);
  // valueChanged comes for typed digits as well as for steps: typing 1500 over the selected number
  // applies and stores 1, 15, 150 and 1500 in turn.
  connect(pause, &QSpinBox::valueChanged, this, [](int value) {
    readingAdvance().autoPause = static_cast<uint32_t>(value);
    remember("autoPause", value);
  });
  connect(perCharacter, &QSpinBox::valueChanged, this, [](int value) {
    readingAdvance().autoPerCharacter = static_cast<uint32_t>(value);
    remember("autoPerCharacter", value);
  });
  connect(skipUnread, &QCheckBox::toggled, this, [](bool on) {
    readingAdvance().skipUnread = on;
    remember("skipUnread", on ? 1 : 0);
  });
  // Only stored: unlike skipUnread, no live value is set here.
  connect(confirm, &QCheckBox::toggled, this, [](bool on) { remember("confirm", on ? 1 : 0); });

  auto* sound = new QGroupBox(QStringLiteral("音量"));
  auto* soundForm = new QFormLayout(sound);
  const AudioVolumes volumes = audioVolumes();
  QSlider* music = percent("musicVolume", volumes.music);
  QSlider* effects = percent("effectsVolume", volumes.effects);
  QCheckBox* muted = checkBox(QStringLiteral("消音"), "muted", volumes.muted);
  soundForm->addRow(QStringLiteral("音楽"), music);
  soundForm->addRow(QStringLiteral("効果音"), effects);
  soundForm->addRow(muted);
  connect(music, &QSlider::valueChanged, this, [](int value) { setMusicVolume(value); });
  connect(effects, &QSlider::valueChanged, this, [](int value) { setEffectsVolume(value); });
  connect(muted, &QCheckBox::toggled, this, [](bool on) {
    // toggleMute() flips the state whatever it is, so it is called only on a difference: ticking
    // the box when the sound is already muted leaves it muted.
    if (audioVolumes().muted != on) toggleMute();
  });

  // Through the 読む menu's entries, as the keys and the menu would.
  auto* text = new QGroupBox(QStringLiteral("読み上げとコピー"));
  auto* textForm = new QFormLayout(text);
  const ReaderOutputs& outputs = readerOutputs();
  const ReaderMenus& menus = window->readerMenus();
  QCheckBox* speech = checkBox(QStringLiteral("読み上げ"), "speech", outputs.speech);
  QCheckBox* copy = checkBox(QStringLiteral("クリップボードにコピー"), "copyToClipboard", outputs.copyToClipboard);
  textForm->addRow(speech);
  textForm->addRow(copy);
  connect(speech, &QCheckBox::toggled, this, [entry = menus.speech](bool on) {
    // The state is read anew at each toggle, as the menu may have changed it since the dialog was
    // built.
    if (readerOutputs().speech != on) entry->trigger();
  });
  connect(copy, &QCheckBox::toggled, this, [entry = menus.copyToClipboard](bool on) {
    if (readerOutputs().copyToClipboard != on) entry->trigger();
  });

  auto* view = new QGroupBox(QStringLiteral("表示"));
  auto* viewForm = new QFormLayout(view);
  auto* sizes = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  for (int scale = 1; scale <= largestViewScale; ++scale) {
    auto* button = new QRadioButton(QStringLiteral("%1 倍").arg(scale));
    button->setObjectName(QStringLiteral("viewScale%1").arg(scale));
    QAction* action = window->scaleAction(scale);
    button->setEnabled(action->isEnabled());
    button->setChecked(window->scale() == scale);
    // The scale doubles as the button's id, so idClicked hands the handler 1, 2 or 3 directly.
    group->addButton(button, scale);
    sizes->addWidget(button);
  }
  connect(group, &QButtonGroup::idClicked, this, [window](int scale) {
    // The entry may have been disabled since the buttons were made, so it is asked again.
    if (QAction* action = window->scaleAction(scale); action && action->isEnabled()) action->trigger();
  });
  viewForm->addRow(QStringLiteral("大きさ"), sizes);
  QCheckBox* sharp = checkBox(QStringLiteral("くっきり文字"), "sharpText", window->sharpText());
  viewForm->addRow(sharp);
  // setChecked() does nothing when the entry has that state already, so no comparison is needed.
  connect(sharp, &QCheckBox::toggled, this, [window](bool on) { window->sharpTextAction()->setChecked(on); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The group boxes were made without a parent; adding them to this layout makes the dialog their
  // owner, and they are deleted with it.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(reading);
  layout->addWidget(sound);
  layout->addWidget(text);
  layout->addWidget(view);
  layout->addWidget(buttons);
}

}  // namespace harlo
