// The reading comforts in the Qt window on the offscreen platform: their keys,
// the wheel and the middle button, Ctrl held and let go, the 読む and 音量
// menus and what harlo.conf keeps of them, and a game controller through SDL's
// virtual joystick, walking the game's popup menu and the save screen too.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "platform/audio/volume.h"
#include "platform/pad/game_controllers.h"
#include "script/script_source.h"
#include "shell/qt/pad_source.h"
#include "shell/qt/save_screen.h"
#include "shell/reader/hidden_box.h"
#include "shell/reader/message_history.h"
#include "shell/reader/reading_advance.h"
#include "shell/reader/seen_text.h"
#include "tests/qt/window_fixture.h"

namespace harlo {
namespace {

using test::shiftJis;

class ReaderWindowTest : public GameWindowTest {
 protected:
  void wheel(int eighths) {
    const QPointF at(view()->width() / 2.0, view()->height() / 2.0);
    QWheelEvent event(at, view()->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view(), &event);
    QTest::qWait(20);
  }
  QRgb shown(int x, int y) const { return view()->grab().toImage().pixel(x, y); }
  QString config() const {
    QFile file(config_.path() + "/harlo/harlo.conf");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
};

constexpr QRgb frameRgb = qRgb(test::frameColour.r, test::frameColour.g, test::frameColour.b);

TEST_F(ReaderWindowTest, TheLayersKeysWheelAndMiddleButtonActInTheWindow) {
  test::writePictureGame(stillGame());
  open();
  const std::string first = shiftJis(test::pictureGameFirstMessage);
  ASSERT_NE(shown(300, 470), qRgb(0, 0, 0));
  const QRgb frame = shown(620, 470);
  ASSERT_EQ(frame, frameRgb);

  // The wheel opens the history over the darkened picture; half a notch (a
  // touchpad) does nothing until the second half comes.
  wheel(60);
  EXPECT_FALSE(messageHistory().open);
  wheel(60);
  ASSERT_TRUE(messageHistory().open);
  EXPECT_EQ(shown(620, 470), qRgb(qRed(frame) * 3 / 8, qGreen(frame) * 3 / 8, qBlue(frame) * 3 / 8));
  QTest::keyClick(view(), Qt::Key_Space);  // closes it, and only that
  EXPECT_FALSE(messageHistory().open);
  EXPECT_EQ(shownMessage(), first);
  for (Qt::Key key : {Qt::Key_L, Qt::Key_PageUp}) {
    QTest::keyClick(view(), key);
    EXPECT_TRUE(messageHistory().open) << key;
    wheel(-120);  // down past the newest page
    EXPECT_FALSE(messageHistory().open) << key;
  }
  EXPECT_EQ(shown(620, 470), frame);

  // H and the middle button hide the box; the next key or click only brings it back.
  QTest::keyClick(view(), Qt::Key_H);
  EXPECT_TRUE(hiddenBox().hidden);
  EXPECT_EQ(shown(300, 340), frameRgb);
  QTest::keyClick(view(), Qt::Key_Space);
  EXPECT_FALSE(hiddenBox().hidden);
  QTest::mouseClick(view(), Qt::MiddleButton, Qt::NoModifier, viewPoint(320, 240));
  EXPECT_TRUE(hiddenBox().hidden);
  QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, viewPoint(320, 240));
  EXPECT_FALSE(hiddenBox().hidden);
  QTest::qWait(50);
  EXPECT_EQ(shownMessage(), first);

  // S and A are toggles; M mutes, remembered in harlo.conf.
  QTest::keyClick(view(), Qt::Key_S);
  EXPECT_TRUE(readingAdvance().readSkip);
  QTest::keyClick(view(), Qt::Key_S);
  EXPECT_FALSE(readingAdvance().readSkip);
  QTest::keyClick(view(), Qt::Key_M);
  EXPECT_TRUE(audioVolumes().muted);
  EXPECT_TRUE(config().contains("muted=1")) << config().toStdString();
  QTest::keyClick(view(), Qt::Key_M);
  EXPECT_FALSE(audioVolumes().muted);
}

TEST_F(ReaderWindowTest, CtrlHeldSkipsUntilItIsLetGoOrTheWindowLosesTheKeyboard) {
  test::writePictureGame(stillGame());
  open();
  const uint64_t before = scriptReadCount();
  QTest::keyPress(view(), Qt::Key_Control);
  // The picture game goes round and round: many messages a second.
  ASSERT_TRUE(waitUntil([&] { return scriptReadCount() > before + 200; }));
  QTest::keyRelease(view(), Qt::Key_Control);
  EXPECT_FALSE(readingAdvance().ctrlHeld);
  QTest::qWait(50);
  const uint64_t stopped = scriptReadCount();
  QTest::qWait(200);
  EXPECT_EQ(scriptReadCount(), stopped);

  QTest::keyPress(view(), Qt::Key_Control);
  EXPECT_TRUE(readingAdvance().ctrlHeld);
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(view(), &out);
  EXPECT_FALSE(readingAdvance().ctrlHeld);
}

TEST_F(ReaderWindowTest, AutoAdvancesByItselfAndAKeyEndsIt) {
  QFile conf(config_.path() + "/harlo/harlo.conf");
  QDir().mkpath(config_.path() + "/harlo");
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("[General]\nautoPause=100\nautoPerCharacter=0\n");
  conf.close();
  test::writePictureGame(stillGame());
  open();
  const std::string first = shiftJis(test::pictureGameFirstMessage);
  QTest::keyClick(view(), Qt::Key_A);
  ASSERT_TRUE(waitUntil([&] { return shownMessage() != first; }));
  QTest::keyClick(view(), Qt::Key_Right);
  EXPECT_FALSE(readingAdvance().autoAdvance);
  const std::string stopped = shownMessage();
  QTest::qWait(400);
  EXPECT_EQ(shownMessage(), stopped);
}

// The window keeps what was shown from the first run, before read-skip was
// ever turned on, so that a second playthrough can skip it.
TEST_F(ReaderWindowTest, TextShownBeforeReadSkipWasEverUsedIsKeptAsRead) {
  test::writePictureGame(stillGame());
  open();
  const std::string first = shiftJis(test::pictureGameFirstMessage);
  QTest::keyClick(view(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return shownMessage() != first; }));
  ASSERT_TRUE(waitUntil([] { return seenText().stops.size() >= 2; }));
  const size_t seen = seenText().stops.size();
  window_.reset();
  ASSERT_TRUE(test::fileExists("harlo-seen"));

  resetRecords();
  open();
  EXPECT_EQ(seenText().stops.size(), seen);
}

TEST_F(ReaderWindowTest, TheMenusSetTheModesAndVolumesAndShowWhatTheKeysChanged) {
  test::writePictureGame(stillGame());
  open();
  const ReaderMenus& menus = window_->readerMenus();
  menus.music[3]->trigger();
  menus.effects[7]->trigger();
  EXPECT_EQ(audioVolumes().music, 30);
  EXPECT_EQ(audioVolumes().effects, 70);
  EXPECT_TRUE(config().contains("musicVolume=30")) << config().toStdString();
  EXPECT_TRUE(config().contains("effectsVolume=70")) << config().toStdString();
  menus.readSkip->trigger();
  EXPECT_TRUE(readingAdvance().readSkip);

  QTest::keyClick(view(), Qt::Key_M);
  QTest::keyClick(view(), Qt::Key_S);
  refreshReaderMenus(menus);  // what opening the menus does
  EXPECT_TRUE(menus.mute->isChecked());
  EXPECT_FALSE(menus.readSkip->isChecked());
  EXPECT_TRUE(menus.music[3]->isChecked());

  menus.history->trigger();
  EXPECT_TRUE(messageHistory().open);
  QTest::keyClick(view(), Qt::Key_Escape);
  menus.hideBox->trigger();
  EXPECT_TRUE(hiddenBox().hidden);

  // A new window starts with what harlo.conf remembered.
  window_.reset();
  setAudioVolumes({});
  resetRecords();
  open();
  EXPECT_EQ(audioVolumes().music, 30);
  EXPECT_EQ(audioVolumes().effects, 70);
  EXPECT_TRUE(audioVolumes().muted);
}

TEST_F(ReaderWindowTest, AControllerPlaysAndWalksTheMenusWithoutPollingWhileAbsent) {
  test::writePictureGame(stillGame());
  open();
  ASSERT_NE(window_->padSource(), nullptr);
  EXPECT_FALSE(window_->padSource()->polling());
  if (!attachVirtualController()) GTEST_SKIP() << "SDL has no virtual joystick here";
  window_->padSource()->rescan();
  ASSERT_TRUE(window_->padSource()->polling());

  auto press = [](PadButton button) {
    setVirtualButton(button, true);
    QTest::qWait(60);
    setVirtualButton(button, false);
    QTest::qWait(60);
  };
  const std::string first = shiftJis(test::pictureGameFirstMessage);
  press(PadButton::a);
  ASSERT_TRUE(waitUntil([&] { return shownMessage() != first; }));
  press(PadButton::b);
  EXPECT_TRUE(messageHistory().open);
  press(PadButton::b);
  EXPECT_FALSE(messageHistory().open);
  press(PadButton::y);
  EXPECT_TRUE(hiddenBox().hidden);
  press(PadButton::y);
  EXPECT_FALSE(hiddenBox().hidden);
  setVirtualButton(PadButton::rightShoulder, true);
  ASSERT_TRUE(waitUntil([] { return readingAdvance().padSkipHeld; }));
  setVirtualButton(PadButton::rightShoulder, false);
  ASSERT_TRUE(waitUntil([] { return !readingAdvance().padSkipHeld; }));

  // Start opens the game's menus at the picture's centre; the d-pad and A walk
  // them: down twice to セーブ, right into it, A on セーブ1.
  bool walked = false;
  QTimer::singleShot(100, [&] {
    ASSERT_EQ(QApplication::activePopupWidget(), window_->popupMenu());
    for (PadButton button : {PadButton::down, PadButton::down, PadButton::right, PadButton::a}) press(button);
    walked = true;
    // Left open, the popup's loop would hold the test for ever.
    while (QWidget* left = QApplication::activePopupWidget()) left->close();
  });
  setVirtualButton(PadButton::start, true);
  QTest::qWait(60);
  setVirtualButton(PadButton::start, false);
  ASSERT_TRUE(waitUntil([&] { return walked; }));
  EXPECT_TRUE(waitUntil([] { return test::fileExists("sal1"); }));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // On the save screen the d-pad chooses, A takes and B goes back: down from
  // the first empty slot (2) to slot 3, saved.
  window_->showSaveScreen(true);
  ASSERT_TRUE(window_->saveScreen()->isOpen());
  ASSERT_EQ(window_->saveScreen()->highlighted(), 1);
  press(PadButton::down);
  press(PadButton::a);
  EXPECT_TRUE(waitUntil([] { return test::fileExists("sal3"); }));
  EXPECT_FALSE(window_->saveScreen()->isOpen());
  window_->showSaveScreen(false);
  press(PadButton::b);
  EXPECT_FALSE(window_->saveScreen()->isOpen());

  detachVirtualController();
  EXPECT_TRUE(waitUntil([&] { return !window_->padSource()->polling(); }));
}

}  // namespace
}  // namespace harlo
