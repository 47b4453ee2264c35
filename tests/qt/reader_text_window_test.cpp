// The text for readers in the Qt window on the offscreen platform: the
// clipboard's toggle and Ctrl+C, 読み上げ where no speech service can be
// reached, the picture view's accessible text and choice list, and the save
// screen's chosen slot, said and named.
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>

#include "script/script_source.h"
#include "shell/qt/save_screen.h"
#include "shell/reader/reader_outputs.h"
#include "tests/qt/window_fixture.h"

namespace harlo {
namespace {

class ReaderTextWindowTest : public GameWindowTest {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    QGuiApplication::clipboard()->clear();
  }
  static QString clipboard() { return QGuiApplication::clipboard()->text(); }
  QString config() const {
    QFile file(config_.path() + "/harlo/harlo.conf");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  void next() {
    QTest::keyClick(view(), Qt::Key_Space);
    settle();
  }
};

TEST_F(ReaderTextWindowTest, TheClipboardFollowsTheStopsOnceTurnedOnAndCtrlCCopiesWithoutGoingOn) {
  test::writePictureGame(stillGame());
  open();
  // Ctrl+C copies the message in front, and the game stays at it.
  const uint64_t reads = scriptReadCount();
  QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard(), utf8(test::pictureGameFirstMessage));
  QTest::qWait(300);
  EXPECT_EQ(scriptReadCount(), reads);

  next();
  EXPECT_EQ(clipboard(), utf8(test::pictureGameFirstMessage));  // off: nothing is copied by itself
  window_->readerMenus().copyToClipboard->trigger();
  EXPECT_EQ(clipboard(), utf8("二番目の場面。"));
  EXPECT_TRUE(config().contains("copyToClipboard=1")) << config().toStdString();
  next();
  EXPECT_EQ(clipboard(), utf8("三番目の場面。"));
  // So does the entry of 読む.
  QGuiApplication::clipboard()->clear();
  window_->readerMenus().copyText->trigger();
  EXPECT_EQ(clipboard(), utf8("三番目の場面。"));
  if (QGuiApplication::clipboard()->supportsSelection()) {
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), utf8("三番目の場面。"));
  }
}

TEST_F(ReaderTextWindowTest, ReadingAloudWithoutAServiceSaysWhyAndTurnsItselfOff) {
  test::writePictureGame(stillGame());
  open();
  // No speech module lies beside the test program: as on a machine without
  // libspeechd, the attempt fails on the speech thread.
  QTest::keyClick(view(), Qt::Key_V);
  ASSERT_TRUE(waitUntil([] { return !readerOutputs().speechUnavailable.empty(); }));
  EXPECT_FALSE(readerOutputs().speech);
  EXPECT_TRUE(window_->note().startsWith(utf8("読み上げできません")));
  QAction* why = window_->readerMenus().speechUnavailable;
  EXPECT_TRUE(why->isVisible());
  EXPECT_FALSE(why->isEnabled());
  EXPECT_TRUE(why->toolTip().contains(QStringLiteral("harlo-speech.so"))) << why->toolTip().toStdString();
  EXPECT_FALSE(window_->readerMenus().speech->isChecked());
  // The remembered choice is the user's: a failure does not undo it.
  EXPECT_TRUE(config().contains("speech=1")) << config().toStdString();
  // And the game went on as before.
  next();
  EXPECT_EQ(shownMessage(), test::shiftJis("二番目の場面。"));
}

// Remembered as on, the window tries the service by itself once it is shown.
TEST_F(ReaderTextWindowTest, ReadingAloudRememberedOnIsTriedAtTheStart) {
  QDir().mkpath(config_.path() + "/harlo");
  QFile conf(config_.path() + "/harlo/harlo.conf");
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("[General]\nspeech=1\n");
  conf.close();
  test::writePictureGame(stillGame());
  open();
  ASSERT_TRUE(waitUntil([] { return !readerOutputs().speechUnavailable.empty(); }));
  EXPECT_FALSE(readerOutputs().speech);
}

TEST_F(ReaderTextWindowTest, TheViewsAccessibleTextIsTheStopAndItsListFollowsTheHighlight) {
  test::PictureGameOptions options = stillGame();
  options.choice = true;
  test::writePictureGame(options);
  open();
  QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(view());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->role(), QAccessible::StaticText);
  EXPECT_EQ(shown->text(QAccessible::Name), utf8(test::pictureGameFirstMessage));
  ASSERT_NE(shown->textInterface(), nullptr);
  EXPECT_EQ(shown->textInterface()->text(0, -1), utf8(test::pictureGameFirstMessage));
  EXPECT_EQ(shown->childCount(), 0);

  next();
  next();
  next();
  ASSERT_EQ(shown->childCount(), 1);
  QAccessibleInterface* list = shown->child(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->parent(), shown);
  ASSERT_EQ(list->childCount(), 2);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), utf8("右へ"));
  EXPECT_EQ(list->child(1)->text(QAccessible::Name), utf8("左へ"));
  EXPECT_EQ(list->indexOfChild(list->child(1)), 1);
  EXPECT_EQ(shown->text(QAccessible::Name), utf8("右へ\n左へ"));
  auto selected = [&] {
    std::vector<int> on;
    for (int i = 0; i < list->childCount(); ++i)
      if (list->child(i)->state().selected) on.push_back(i);
    return on;
  };
  EXPECT_EQ(selected(), std::vector<int>{});
  QTest::keyClick(view(), Qt::Key_Down);
  QTest::qWait(20);
  EXPECT_EQ(selected(), std::vector<int>{0});
  EXPECT_EQ(list->focusChild(), list->child(0));
  QTest::keyClick(view(), Qt::Key_Down);
  QTest::qWait(20);
  EXPECT_EQ(selected(), std::vector<int>{1});

  // Picked, the list goes and the view holds the message that follows.
  QTest::keyClick(view(), Qt::Key_Return);
  settle();
  EXPECT_EQ(shown->childCount(), 0);
  EXPECT_EQ(shown->text(QAccessible::Name), utf8("左。"));
}

TEST_F(ReaderTextWindowTest, TheSaveScreensChosenSlotIsReadAloudAndNamedForScreenReaders) {
  test::writePictureGame(stillGame());
  open();
  QTest::keyClick(view(), Qt::Key_F2);
  SaveScreen* screen = window_->saveScreen();
  ASSERT_TRUE(screen->isOpen());
  QAccessibleInterface* named = QAccessible::queryAccessibleInterface(screen);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->text(QAccessible::Name), utf8("セーブ画面、セーブ1、空き"));
  QTest::keyClick(screen, Qt::Key_Return);
  ASSERT_FALSE(screen->isOpen());

  // On (no service is asked for: what is said is kept all the same), the
  // opening says the page and the slot, a move the slot alone.
  readerOutputs().speech = true;
  QTest::keyClick(view(), Qt::Key_F3);
  ASSERT_TRUE(screen->isOpen());
  const QString when =
      QDateTime::fromSecsSinceEpoch(screen->summary(0).savedAt).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
  const QString loadFirst = utf8("ロード画面、セーブ1、") + when + utf8("、") + utf8(test::pictureGameFirstMessage);
  EXPECT_EQ(named->text(QAccessible::Name), loadFirst);
  EXPECT_EQ(QString::fromStdString(readerOutputs().lastSpoken), loadFirst);
  QTest::keyClick(screen, Qt::Key_Down);
  EXPECT_EQ(QString::fromStdString(readerOutputs().lastSpoken), utf8("セーブ2、空き"));
  EXPECT_EQ(named->text(QAccessible::Name), utf8("ロード画面、セーブ2、空き"));
  QTest::keyClick(screen, Qt::Key_Escape);
  readerOutputs().speech = false;
}

}  // namespace
}  // namespace harlo
