// The window's save screen, quick slot, way back, corner sign and settings
// dialog on the offscreen platform: saving and loading from the screen with
// the keys and the pointer and the question before a save over a save or a
// load, F5 and F9 with the ロード menu's entry, Backspace, the sign over the
// picture (never in it), and the dialog writing harlo.conf at once.
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

#include "platform/audio/volume.h"
#include "shell/qt/save_screen.h"
#include "shell/qt/confirmations.h"
#include "shell/qt/settings_dialog.h"
#include "gfx/surface.h"
#include "platform/core/settings.h"
#include "scene/presenter_resources.h"
#include "shell/reader/reader_outputs.h"
#include "shell/reader/reading_advance.h"
#include "shell/reader/reading_layer.h"
#include "shell/window_procedure.h"
#include "tests/qt/window_fixture.h"

namespace harlo {
namespace {

using test::shiftJis;

class ScreensWindowTest : public GameWindowTest {
 protected:
  SaveScreen* screen() const { return window_->saveScreen(); }
  QString config() const {
    QFile file(config_.path() + "/harlo/harlo.conf");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // A point of the view inside row `row` of the save screen.
  QPoint rowPoint(int row) const {
    const QPoint centre = SaveScreen::rowRect(row).center();
    return viewPoint(centre.x(), centre.y());
  }
  void step() {
    const std::string before = shownMessage();
    QTest::keyClick(view(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return shownMessage() != before; }));
    settle();
  }
};

TEST_F(ScreensWindowTest, TheSaveScreenSavesAndLoadsAndAsksBeforeASaveOverASaveAndALoad) {
  test::writePictureGame(stillGame());
  open();
  const std::string first = shiftJis(test::pictureGameFirstMessage);

  // F2: the save page, every slot empty, the first one chosen; Enter saves it
  // without a question and the screen closes.
  QTest::keyClick(view(), Qt::Key_F2);
  ASSERT_TRUE(screen()->isOpen());
  EXPECT_TRUE(screen()->saving());
  EXPECT_EQ(screen()->highlighted(), 0);
  EXPECT_FALSE(screen()->summary(0).saved);
  EXPECT_GT(windowState().modalDepth, 0) << "the game waits behind it";
  QTest::keyClick(screen(), Qt::Key_Return);
  EXPECT_FALSE(screen()->isOpen());
  EXPECT_EQ(windowState().modalDepth, 0);
  ASSERT_TRUE(test::fileExists("sal1"));
  EXPECT_TRUE(test::fileExists("harlo-thumb1"));

  step();
  // F3: the load page, on the newest save, with its picture and first row.
  QTest::keyClick(view(), Qt::Key_F3);
  ASSERT_TRUE(screen()->isOpen());
  EXPECT_FALSE(screen()->saving());
  EXPECT_EQ(screen()->highlighted(), 0);
  EXPECT_TRUE(screen()->summary(0).hasThumbnail);
  EXPECT_EQ(screen()->summary(0).firstRow, test::pictureGameFirstMessage);
  QTest::keyClick(screen(), Qt::Key_Tab);
  EXPECT_TRUE(screen()->saving()) << "Tab turns the page";
  QTest::keyClick(screen(), Qt::Key_Right);
  EXPECT_FALSE(screen()->saving());
  // An empty slot cannot be loaded: Enter on it does nothing.
  QTest::keyClick(screen(), Qt::Key_Down);
  QTest::keyClick(screen(), Qt::Key_Return);
  EXPECT_TRUE(screen()->isOpen());
  QTest::keyClick(screen(), Qt::Key_Up);
  {
    BoxKeyAnswerer no(Qt::Key_N);
    QTest::keyClick(screen(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !no.texts.isEmpty(); }));
    EXPECT_TRUE(no.texts[0].contains(utf8("をロードしますか"))) << no.texts[0].toStdString();
  }
  EXPECT_TRUE(screen()->isOpen()) << "no: nothing loaded, the screen stays";
  EXPECT_NE(shownMessage(), first);
  {
    BoxKeyAnswerer yes(Qt::Key_Y);
    QTest::keyClick(screen(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !screen()->isOpen(); }));
  }
  EXPECT_TRUE(waitUntil([&] { return shownMessage() == first; })) << "the loaded scene is shown at once";

  // Saving over slot 1 from the save page asks; the pointer picks, Escape
  // in the question keeps the old save.
  const test::Bytes before = test::readFileBytes("sal1");
  step();
  QTest::keyClick(view(), Qt::Key_F2);
  {
    BoxKeyAnswerer no(Qt::Key_Escape);
    QTest::mouseClick(screen(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
    ASSERT_TRUE(waitUntil([&] { return !no.texts.isEmpty(); }));
    EXPECT_TRUE(no.texts[0].startsWith(utf8("セーブ1には"))) << no.texts[0].toStdString();
  }
  EXPECT_EQ(test::readFileBytes("sal1"), before);
  // A click on the other page's name turns to it; a right click closes.
  QTest::mouseClick(screen(), Qt::LeftButton, Qt::NoModifier,
                    viewPoint(SaveScreen::pageRect(false).center().x(), SaveScreen::pageRect(false).center().y()));
  EXPECT_FALSE(screen()->saving());
  QTest::mouseClick(screen(), Qt::RightButton, Qt::NoModifier, rowPoint(2));
  EXPECT_FALSE(screen()->isOpen());
  // Opened from its menu entry, the screen has the keys once the menu is gone.
  QAction* entry = nullptr;
  for (QAction* action : window_->menuBar()->actions()[1]->menu()->actions())  // セーブ
    if (action->text().startsWith(utf8("セーブ画面"))) entry = action;
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  ASSERT_TRUE(waitUntil([&] { return screen()->isOpen(); }));
  QTest::keyClick(view(), Qt::Key_Escape);
  EXPECT_FALSE(screen()->isOpen());
  // With confirm=0 in the settings nothing asks.
  storeUserSettings({{"confirm", "0"}});
  QTest::keyClick(view(), Qt::Key_F2);
  QTest::mouseClick(screen(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
  EXPECT_FALSE(screen()->isOpen());
  EXPECT_NE(test::readFileBytes("sal1"), before);
}

TEST_F(ScreensWindowTest, QuickSaveAndLoadAndOneStepBack) {
  test::writePictureGame(stillGame());
  open();
  const std::string first = shiftJis(test::pictureGameFirstMessage);
  QAction* quickLoad = window_->quickLoadAction();
  window_->refreshSlotMenus();
  EXPECT_TRUE(quickLoad->text().startsWith(utf8("クイックロード"))) << quickLoad->text().toStdString();
  EXPECT_FALSE(quickLoad->isEnabled());

  QTest::keyClick(view(), Qt::Key_F5);
  EXPECT_TRUE(test::fileExists("harlo-quick"));
  EXPECT_EQ(window_->note(), utf8("クイックセーブしました"));
  window_->refreshSlotMenus();
  EXPECT_TRUE(quickLoad->isEnabled());
  step();
  const std::string second = shownMessage();
  step();
  // Backspace: one stop back, shown at once.
  QTest::keyClick(view(), Qt::Key_Backspace);
  EXPECT_TRUE(waitUntil([&] { return shownMessage() == second; }));
  settle();
  {
    BoxKeyAnswerer yes(Qt::Key_Y);
    QTest::keyClick(view(), Qt::Key_F9);
    ASSERT_TRUE(waitUntil([&] { return !yes.texts.isEmpty(); }));
  }
  EXPECT_TRUE(waitUntil([&] { return shownMessage() == first; }));
}

TEST_F(ScreensWindowTest, TheCornerSignShowsTheModesOverThePictureNeverInIt) {
  storeUserSettings({{"autoPause", "60000"}});
  test::writePictureGame(stillGame());
  open();
  const QRect corner(520, 28, 112, 24);  // below the prompt's strip
  const QImage before = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The engine's own picture of the corner, as a snapshot would take it.
  auto screenCorner = [&] {
    std::vector<int> bytes;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
      for (int x = corner.left(); x <= corner.right(); ++x)
        for (int channel : {'r', 'g', 'b'}) bytes.push_back(getPixel(presenterResources().screen, x, y, channel));
    return bytes;
  };
  const std::vector<int> engineBefore = screenCorner();
  auto differing = [&] {
    const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
      for (int x = corner.left(); x <= corner.right(); ++x) count += shown.pixel(x, y) != before.pixel(x, y);
    return count;
  };
  for (Qt::Key key : {Qt::Key_A, Qt::Key_S}) {
    QTest::keyClick(view(), key);
    ASSERT_NE(readerIndicator(), ReadingIndicator::none) << key;
    EXPECT_TRUE(waitUntil([&] { return differing() > 20; })) << key;
    EXPECT_EQ(screenCorner(), engineBefore) << key;
    QTest::keyClick(view(), key);
    EXPECT_TRUE(waitUntil([&] { return differing() == 0; })) << key;
  }
}

TEST_F(ScreensWindowTest, TheSettingsDialogActsAtOnceAndWritesHarloConf) {
  test::writePictureGame(stillGame());
  open();
  bool done = false;
  QTimer::singleShot(100, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QSpinBox*>("autoPause")->setValue(1500);
    dialog->findChild<QSpinBox*>("autoPerCharacter")->setValue(40);
    dialog->findChild<QCheckBox*>("skipUnread")->setChecked(false);
    dialog->findChild<QCheckBox*>("confirm")->setChecked(false);
    dialog->findChild<QSlider*>("musicVolume")->setValue(30);
    dialog->findChild<QCheckBox*>("muted")->setChecked(true);
    dialog->findChild<QCheckBox*>("copyToClipboard")->setChecked(true);
    dialog->findChild<QCheckBox*>("sharpText")->setChecked(false);
    dialog->findChild<QRadioButton*>("viewScale2")->click();
    done = true;
    dialog->reject();
  });
  window_->showSettings();
  ASSERT_TRUE(done);
  EXPECT_EQ(readingAdvance().autoPause, 1500u);
  EXPECT_EQ(readingAdvance().autoPerCharacter, 40u);
  EXPECT_FALSE(readingAdvance().skipUnread);
  EXPECT_FALSE(confirmationsWanted());
  EXPECT_EQ(audioVolumes().music, 30);
  EXPECT_TRUE(audioVolumes().muted);
  EXPECT_TRUE(readerOutputs().copyToClipboard);
  refreshReaderMenus(window_->readerMenus());
  EXPECT_TRUE(window_->readerMenus().copyToClipboard->isChecked());
  EXPECT_FALSE(window_->sharpText());
  EXPECT_EQ(window_->scale(), 2);
  const QString conf = config();
  for (const char* line : {"autoPause=1500", "autoPerCharacter=40", "skipUnread=0", "confirm=0", "musicVolume=30",
                           "muted=1", "copyToClipboard=1", "sharpText=0", "viewScale=2"})
    EXPECT_TRUE(conf.contains(QString::fromLatin1(line))) << line << "\n" << conf.toStdString();
}

}  // namespace
}  // namespace harlo
