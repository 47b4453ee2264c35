// The Qt main window on the offscreen platform: its menus and popup, keys and
// pointer, the blinking prompt, the credit box, full screen, the view sizes and
// the message loop's idle rule. Windows open on the primary screen, 3840 x 2160,
// at 1x unless a test says otherwise; the other screens are 1280 x 720,
// 1280 x 1024 and 2560 x 1440 (offscreen_screen.json).
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "input/event_latch.h"
#include "platform/audio/audio.h"
#include "platform/core/main_window.h"
#include "platform/core/save_location.h"
#include "platform/core/settings.h"
#include "scene/blink.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "shell/last_close_note.h"
#include "shell/qt/game_window.h"
#include "shell/reader/hidden_box.h"
#include "shell/reader/message_history.h"
#include "shell/window_host.h"
#include "shell/window_procedure.h"
#include "tests/qt/window_fixture.h"
#include "tests/qt/window_games.h"
#include "tests/scene/scene_fixture.h"

namespace harlo {
namespace {

using test::shiftJis;

// Catches every page the desktop would be asked to open.
class PageCatcher final : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public Q_SLOTS:
  void open(const QUrl& url) { opened.push_back(url); }
};

// Answers every message box that opens, keeping its text.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        flags.push_back(box->windowFlags());
        box->accept();
      }
    });
    timer_.start();
  }
  QStringList texts;
  std::vector<Qt::WindowFlags> flags;

 private:
  QTimer timer_;
};

// Answers the questions that open with one key each, keeping their texts.
class QuestionAnswerer {
 public:
  explicit QuestionAnswerer(Qt::Key key) : key_(key) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A letter clicks its button after a short animation: answer once.
      if (!box || box == answered_) return;
      answered_ = box;
      texts << box->text();
      QTest::keyClick(box, key_);
    });
    timer_.start();
  }
  QStringList texts;

 private:
  Qt::Key key_;
  QPointer<QMessageBox> answered_;
  QTimer timer_;
};

// A box has a title and a close button, never minimize or maximize.
bool onlyCloses(Qt::WindowFlags flags) {
  return (flags & Qt::CustomizeWindowHint) && (flags & Qt::WindowCloseButtonHint) &&
         !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// The right-hand column of a slot entry: "12/31 09:45" in local time, or "−".
QString dateColumn(const std::string& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return utf8("−");
  char text[32];
  std::strftime(text, sizeof text, "%m/%d %H:%M", std::localtime(&info.st_mtime));
  return QString::fromLatin1(text);
}

QRgb screenPixel(int x, int y) {
  const Surface* screen = presenterResources().screen;
  return qRgb(getPixel(screen, x, y, 'r'), getPixel(screen, x, y, 'g'), getPixel(screen, x, y, 'b'));
}


// The picture the view painted last (screen, with the prompt while it blinks)
// as a window at `scale` shows it without sharp text: each pixel a scale x scale
// square.
QImage scaledPicture(const QImage& picture, int scale) {
  QImage image(640 * scale, 480 * scale, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, picture.pixel(x / scale, y / scale));
  return image;
}

// How a scaled view's grab differs from the scaled picture.
struct SharpTextDifference {
  int inRows = 0;      // device pixels of the rows' bands that differ
  int elsewhere = 0;   // differing pixels outside the rectangles given
  int blank = 0;       // differing pixels where the picture has no text near
};

// `shot` is a grab of the view at `scale` that painted `picture`; `text` lists
// the picture's rectangles that may hold redrawn text. A picture pixel counts as
// blank when its 5 x 5 neighbourhood is of one colour.
SharpTextDifference differenceFromScaled(const QImage& shot, const QImage& picture, int scale,
                                         const std::vector<QRect>& text) {
  SharpTextDifference difference;
  const QImage expected = scaledPicture(picture, scale);
  auto blank = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int nx = std::clamp(x + dx, 0, 639), ny = std::clamp(y + dy, 0, 479);
        if (picture.pixel(nx, ny) != picture.pixel(x, y)) return false;
      }
    return true;
  };
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x) {
      if (shot.pixel(x, y) == expected.pixel(x, y)) continue;
      const QPoint picture(x / scale, y / scale);
      const bool inText = std::any_of(text.begin(), text.end(), [&](const QRect& r) { return r.contains(picture); });
      ++(inText ? difference.inRows : difference.elsewhere);
      if (blank(picture.x(), picture.y())) ++difference.blank;
    }
  return difference;
}

// The bands of the text box's rows now shown.
std::vector<QRect> rowBands(int rows) {
  std::vector<QRect> bands;
  for (int i = 0; i < rows; ++i)
    bands.emplace_back(getTextBox(TextBoxField::x), getTextBox(TextBoxField::y) + 22 * i,
                       getTextBox(TextBoxField::width), 22);
  return bands;
}

struct MenuShape {
  const char* title;
  std::vector<std::pair<int, const char*>> entries;  // command, label
  std::vector<const char*> ownEntries;  // the player's own after the game's, from a separator ("")
};

TEST_F(GameWindowTest, MenuBarHoldsTheMenusExactlyAsWritten) {
  test::writePictureGame(stillGame());
  open();
  const std::vector<MenuShape> shapes = {
      {"メインメニュー(&M)",
       {{1536, "フルスクリーン(&F)"},
        {512, "Ｈａｒｌｏへ(&H)"},
        {256, "クレジット(&C)"},
        {2304, "タイトルへ戻る(&T)"},
        {768, "ゲームの終了"}},
       {}},
      {"セーブ(&S)",
       {{1025, "セーブ&1"}, {1026, "セーブ&2"}, {1027, "セーブ&3"}, {1028, "セーブ&4"}, {1029, "セーブ&5"}},
       {"", "セーブ画面(&G)…\tF2", "クイックセーブ(&Q)\tF5"}},
      {"ロード(&L)",
       {{1281, "ロード&1"}, {1282, "ロード&2"}, {1283, "ロード&3"}, {1284, "ロード&4"}, {1285, "ロード&5"}},
       {"", "ロード画面(&G)…\tF3", "クイックロード(&Q)\tF9  −"}},
  };
  const QList<QAction*> bar = window_->menuBar()->actions();
  ASSERT_EQ(bar.size(), 5);
  for (size_t m = 0; m < shapes.size(); ++m) {
    QMenu* menu = bar[static_cast<int>(m)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), utf8(shapes[m].title));
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(shapes[m].entries.size() + shapes[m].ownEntries.size()))
        << shapes[m].title;
    for (size_t e = 0; e < shapes[m].ownEntries.size(); ++e)
      EXPECT_EQ(entries[static_cast<int>(shapes[m].entries.size() + e)]->text(), utf8(shapes[m].ownEntries[e]));
    for (size_t e = 0; e < shapes[m].entries.size(); ++e) {
      const auto& [command, label] = shapes[m].entries[e];
      // Slot entries carry their date column after a tab ("−" while empty).
      const bool slot = command > commandSaveBase && command < commandFullScreen;
      EXPECT_EQ(entries[static_cast<int>(e)]->text(), utf8(label) + (slot ? utf8("\t−") : QString()));
      EXPECT_EQ(window_->commandAction(command), entries[static_cast<int>(e)]) << command;
    }
  }
  // The player's own menus come after the three menus of the game: 読む, and
  // 表示 with the view sizes and the volumes.
  EXPECT_EQ(bar[3]->menu()->title(), utf8("読む(&R)"));
  QStringList reading;
  for (QAction* action : bar[3]->menu()->actions())
    if (action->isVisible()) reading << action->text();
  EXPECT_EQ(reading, (QStringList{utf8("既読スキップ(&S)\tS"), utf8("オート(&A)\tA"), QString(), utf8("履歴(&L)\tL"),
                                  utf8("テキストボックスを隠す(&H)\tH"), utf8("ひとつ戻る(&B)\tBackspace"), QString(),
                                  utf8("読み上げ(&V)\tV"), utf8("クリップボードにコピー(&C)"),
                                  utf8("このメッセージをコピー(&P)\tCtrl+C")}));
  EXPECT_EQ(bar[4]->menu()->title(), utf8("表示(&V)"));
  const QList<QAction*> view = bar[4]->menu()->actions();
  QStringList viewEntries;
  for (QAction* action : view)
    if (!action->isSeparator() && action->isVisible() && !action->menu()) viewEntries << action->text();
  EXPECT_EQ(viewEntries, QStringList({utf8("1 倍  640 x 480(&1)"), utf8("2 倍  1280 x 960(&2)"),
                                      utf8("3 倍  1920 x 1440(&3)"), utf8("くっきり文字(&K)"),
                                      utf8("セーブの保存先(&F)…"), utf8("設定(&P)…")}));
  EXPECT_TRUE(std::any_of(view.begin(), view.end(),
                          [&](QAction* action) { return action->menu() == window_->readerMenus().volume; }));
  QStringList volume;
  for (QAction* action : window_->readerMenus().volume->actions()) volume << action->text();
  EXPECT_EQ(volume, (QStringList{utf8("音楽(&M)"), utf8("効果音(&E)"), QString(), utf8("消音(&U)\tM")}));
  EXPECT_EQ(window_->readerMenus().music.size(), 11u);
  EXPECT_EQ(window_->readerMenus().music.back()->text(), utf8("100 %"));
  // No menu holds the MIDI back-end entries.
  EXPECT_EQ(window_->commandAction(1792), nullptr);
  EXPECT_EQ(window_->commandAction(2048), nullptr);
  EXPECT_EQ(window_->windowTitle(), utf8("窓のテスト  - Harlo ADV"));
}

TEST_F(GameWindowTest, MnemonicsWorkFromTheKeyboard) {
  test::writePictureGame(stillGame());
  open();
  QWidget* opened = nullptr;
  QTimer::singleShot(100, [&] {
    opened = QApplication::activePopupWidget();
    if (opened) QTest::keyClick(opened, Qt::Key_3);  // セーブ&3
  });
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::AltModifier);
  ASSERT_TRUE(waitUntil([&] { return opened != nullptr; }, 1000)) << "Alt+S opened no menu";
  EXPECT_EQ(static_cast<QMenu*>(opened)->title(), utf8("セーブ(&S)"));
  EXPECT_TRUE(waitUntil([] { return test::fileExists("sal3"); }));
}

// Keys as the desktop delivers them: to an open menu, else to the widget of
// `window` that has the keyboard.
void typeKey(QWidget* window, Qt::Key key) {
  QWidget* focused = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : window->focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClick(focused, key);
  QTest::qWait(30);
}

TEST_F(GameWindowTest, AfterAMenuClosesTheKeyboardIsThePicturesAgain) {
  test::writePictureGame(stillGame());
  open();
  ASSERT_EQ(window_->focusWidget(), view());
  QMenuBar* bar = window_->menuBar();
  struct Case {
    int menu;                  // in the bar
    std::vector<Qt::Key> keys; // typed into the menus, the last closing them
  } cases[] = {
      {1, {Qt::Key_Escape}},                                              // セーブ, as in the report
      {2, {Qt::Key_Down, Qt::Key_Escape}},                                // ロード
      {4, {Qt::Key_O, Qt::Key_M, Qt::Key_Escape, Qt::Key_Escape, Qt::Key_Escape}},  // 表示 → 音量 → 音楽
  };
  for (const Case& c : cases) {
    QAction* title = bar->actions()[c.menu];
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 1000)) << c.menu;
    for (Qt::Key key : c.keys) typeKey(window_.get(), key);
    // The bar lets the keyboard go and lights no title.
    ASSERT_TRUE(waitUntil(
        [&] { return !QApplication::activePopupWidget() && window_->focusWidget() == view() && !bar->activeAction(); },
        1000))
        << c.menu << ": the keyboard is with "
        << (window_->focusWidget() ? window_->focusWidget()->metaObject()->className() : "nobody");
  }
  // Space goes on, L opens the history, H hides the box: none opens a menu.
  const std::string first = shownMessage();
  typeKey(window_.get(), Qt::Key_Space);
  EXPECT_TRUE(waitUntil([&] { return shownMessage() != first; }, 1000));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  typeKey(window_.get(), Qt::Key_L);
  EXPECT_TRUE(messageHistory().open);
  typeKey(window_.get(), Qt::Key_Escape);
  typeKey(window_.get(), Qt::Key_H);
  EXPECT_TRUE(hiddenBox().hidden);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_FALSE(test::fileExists("sal1"));
}

TEST_F(GameWindowTest, SavingOverASaveAndLoadingAskFirstUnlessTheSettingSaysNo) {
  test::writePictureGame(stillGame());
  open();
  const std::string first = shiftJis(test::pictureGameFirstMessage);
  const std::string second = shiftJis("二番目の場面。");
  {
    QuestionAnswerer none(Qt::Key_N);
    window_->commandAction(1024 + 1)->trigger();  // an empty slot: nothing to lose
    ASSERT_TRUE(waitUntil([] { return test::fileExists("sal1"); }));
    EXPECT_TRUE(none.texts.isEmpty());
  }
  const test::Bytes atFirst = test::readFileBytes("sal1");
  QTest::keyClick(view(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return shownMessage() == second; }));
  struct Case {
    Qt::Key key;
    bool yes;
  } cases[] = {{Qt::Key_N, false}, {Qt::Key_Escape, false}, {Qt::Key_Y, true}, {Qt::Key_Return, true}};
  for (const Case& c : cases) {
    // Over the save made at the first message, from the second.
    test::writeFile("sal1", atFirst);
    QuestionAnswerer answer(c.key);
    window_->commandAction(1024 + 1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return answer.texts.size() == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(answer.texts[0].contains(utf8("上書きしますか"))) << answer.texts[0].toStdString();
    EXPECT_TRUE(answer.texts[0].contains(QString::number(QDate::currentDate().year()))) << "the date, year and all";
    QTest::qWait(50);
    EXPECT_EQ(test::readFileBytes("sal1") != atFirst, c.yes) << c.key;
  }
  test::writeFile("sal1", atFirst);
  for (const Case& c : cases) {
    QuestionAnswerer answer(c.key);
    window_->commandAction(1280 + 1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return answer.texts.size() == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(answer.texts[0].contains(utf8("ロードしますか"))) << answer.texts[0].toStdString();
    EXPECT_EQ(waitUntil([&] { return shownMessage() == first; }, c.yes ? 3000 : 200), c.yes) << c.key;
    if (c.yes) {
      settle();
      QTest::keyClick(view(), Qt::Key_Space);
      ASSERT_TRUE(waitUntil([&] { return shownMessage() == second; })) << c.key;
    }
  }
  // Turned off in harlo.conf, nothing is asked.
  QDir().mkpath(config_.path() + "/harlo");
  QFile conf(config_.path() + "/harlo/harlo.conf");
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("[General]\nconfirm=0\n");
  conf.close();
  readUserSettings();  // as the window does when it comes to the front
  QuestionAnswerer none(Qt::Key_N);
  window_->commandAction(1280 + 1)->trigger();
  EXPECT_TRUE(waitUntil([&] { return shownMessage() == first; }));
  EXPECT_TRUE(none.texts.isEmpty());
}

TEST_F(GameWindowTest, PopupShowsTheThreeMenusCascadingAtThePointerAtEveryScale) {
  test::writePictureGame(stillGame());
  open();
  for (int scale : {1, 2}) {
    window_->scaleAction(scale)->trigger();
    QTest::qWait(20);
    const int slot = scale + 1;
    QPoint shownAt;
    QStringList titles;
    QTimer::singleShot(50, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_EQ(popup, window_->popupMenu());
      shownAt = popup->pos();
      for (QAction* entry : popup->actions()) titles << (entry->menu() ? entry->menu()->title() : entry->text());
      // Pick セーブ&slot through the cascade, as a user would.
      popup->actions()[1]->menu()->actions()[slot - 1]->trigger();
      popup->close();
    });
    QTest::mouseClick(view(), Qt::RightButton, Qt::NoModifier, viewPoint(100, 50));
    EXPECT_EQ(shownAt, view()->mapToGlobal(QPoint(100 * scale, 50 * scale))) << "scale " << scale;
    EXPECT_EQ(titles, QStringList({utf8("メインメニュー(&M)"), utf8("セーブ(&S)"), utf8("ロード(&L)")}));
    const std::string file = "sal" + std::to_string(slot);
    EXPECT_TRUE(waitUntil([&] { return test::fileExists(file); })) << file;
    EXPECT_EQ(test::readFileBytes(file).size(), 6552u);
  }
}

TEST_F(GameWindowTest, KeysClicksAndMenuCommandsDriveTheGame) {
  test::writePictureGame(stillGame());
  open();
  const std::string first = shiftJis(test::pictureGameFirstMessage);
  const std::string second = shiftJis("二番目の場面。");
  const std::string third = shiftJis("三番目の場面。");
  ASSERT_EQ(shownMessage(), first);

  window_->commandAction(1024 + 4)->trigger();
  QTest::keyClick(view(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return shownMessage() == second; })) << shownMessage();
  QTest::keyClick(view(), Qt::Key_Escape);  // only redraws: the window stays
  QTest::keyClick(view(), Qt::Key_Tab);     // leaves the latch alone
  QTest::qWait(30);
  EXPECT_EQ(shownMessage(), second);
  EXPECT_TRUE(window_->isVisible());

  QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, viewPoint(639, 479));
  ASSERT_TRUE(waitUntil([&] { return shownMessage() == third; }));

  window_->commandAction(2304)->trigger();  // back to the title
  ASSERT_TRUE(waitUntil([&] { return shownMessage() == first; }));
  settle();  // the title comes with a transition, which would drop the key
  QTest::keyClick(view(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return shownMessage() == second; }));
  qputenv("HARLO_CONFIRM", "0");  // the question before a load is a test of its own
  window_->commandAction(1280 + 4)->trigger();  // load slot 4, saved at the first message
  ASSERT_TRUE(waitUntil([&] { return shownMessage() == first; }));

  window_->commandAction(768)->trigger();
  ASSERT_TRUE(waitUntil([&] { return window_->destroyed(); }));
  EXPECT_FALSE(engineRunning());
  EXPECT_TRUE(test::fileExists("sag"));
}

TEST_F(GameWindowTest, PromptIsPaintedOnlyWhileItBlinksAndNeverEntersScreen) {
  test::writePromptGame();
  open();
  ASSERT_TRUE(promptWanted());
  const test::Rgb frame = test::promptFrameColour;
  const QRgb frameRgb = qRgb(frame.r, frame.g, frame.b);
  bool seenShown = false, seenHidden = false;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1700 && !(seenShown && seenHidden)) {
    const QImage shot = view()->grab().toImage();
    const bool black = shot.pixel(351, 23) == qRgb(0, 0, 0);
    EXPECT_EQ(black, windowState().promptphase == 1);
    (black ? seenShown : seenHidden) = true;
    // What the prompt covers is put back at once.
    EXPECT_EQ(screenPixel(351, 23), frameRgb);
    QTest::qWait(40);
  }
  EXPECT_TRUE(seenShown);
  EXPECT_TRUE(seenHidden);

  // The decision key takes the armed jump; the prompt is no longer wanted.
  QTest::keyClick(view(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([] { return shownMessage() == shiftJis("跳んだ先。"); }));
  EXPECT_FALSE(promptWanted());
}

TEST_F(GameWindowTest, CreditBoxLetsTheTimersRunButHoldsTheTick) {
  test::writePictureGame(stillGame());
  open();
  const std::string first = shiftJis(test::pictureGameFirstMessage);
  int flips = 0;
  QString caption, text;
  Qt::WindowFlags flags;
  std::string messageInBox;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    flags = box->windowFlags();
    // A key latched while the box is open waits for the box to close.
    QTest::keyClick(view(), Qt::Key_Space);
    const int phase = windowState().promptphase;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1700) {
      QTest::qWait(25);
      if (windowState().promptphase != phase) {
        ++flips;
        break;
      }
    }
    messageInBox = shownMessage();
    box->accept();
  });
  window_->commandAction(256)->trigger();
  ASSERT_TRUE(waitUntil([&] { return !caption.isEmpty() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(caption, utf8("credit"));
  EXPECT_TRUE(text.startsWith(utf8("Harlo ADV system\n\nversion 1.53\n\n"))) << text.toStdString();
  EXPECT_TRUE(onlyCloses(flags)) << flags.toInt();
  EXPECT_EQ(flips, 1) << "timer 3 runs behind the box";
  EXPECT_EQ(messageInBox, first) << "no tick while the box is open";
  EXPECT_TRUE(waitUntil([] { return shownMessage() == shiftJis("二番目の場面。"); }));
}

TEST_F(GameWindowTest, FullScreenFillsTheScreenWithBarsAndMapsThePointerBack) {
  test::writePictureGame(stillGame());
  open("wide");
  const QPoint corner = screenNamed("wide")->geometry().topLeft();
  const std::string first = shiftJis(test::pictureGameFirstMessage);
  window_->move(corner + QPoint(200, 100));

  QTest::keyPress(view(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyClick(view(), Qt::Key_Return, Qt::AltModifier);
  QTest::keyRelease(view(), Qt::Key_Alt, Qt::NoModifier);
  ASSERT_TRUE(waitUntil([&] { return view()->size() == QSize(1280, 720); }));
  EXPECT_EQ(windowState().fullscreen, 1);
  EXPECT_TRUE(window_->isFullScreen());
  EXPECT_FALSE(window_->menuBar()->isVisible());
  EXPECT_EQ(view()->pictureArea(), QRect(160, 0, 960, 720));

  const QImage shot = view()->grab().toImage();
  EXPECT_EQ(shot.pixel(100, 360), qRgb(0, 0, 0)) << "left bar";
  EXPECT_EQ(shot.pixel(1200, 10), qRgb(0, 0, 0)) << "right bar";
  EXPECT_EQ(shot.pixel(161, 718), screenPixel(0, 479));

  struct PointCase {
    QPoint at;         // in the full-screen view
    int x, y;          // in the picture, as latched (16-bit halves)
  } moves[] = {
      {{160, 0}, 0, 0},
      {{640, 360}, 320, 240},
      {{1119, 719}, 639, 479},
      {{100, 300}, 0x10000 - 40, 200},  // on the left bar: outside, not clamped
  };
  for (const PointCase& c : moves) {
    QTest::mouseMove(view(), c.at);
    EXPECT_TRUE(waitUntil([&] { return eventX() == c.x && eventY() == c.y; }, 500))
        << c.at.x() << "," << c.at.y() << " gave " << eventX() << "," << eventY();
  }
  // A click on a bar is not latched; one on the picture steps the script.
  QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, QPoint(1200, 360));
  QTest::qWait(50);
  EXPECT_EQ(shownMessage(), first);
  QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, QPoint(1100, 700));
  EXPECT_TRUE(waitUntil([] { return shownMessage() == shiftJis("二番目の場面。"); }));

  // The menu entry toggles back: the window where it was.
  window_->commandAction(1536)->trigger();
  ASSERT_TRUE(waitUntil([&] { return !window_->isFullScreen() && view()->size() == QSize(640, 480); }));
  EXPECT_EQ(windowState().fullscreen, 0);
  EXPECT_TRUE(window_->menuBar()->isVisible());
  EXPECT_TRUE(waitUntil([&] { return window_->pos() == corner + QPoint(200, 100); }, 1500)) << window_->pos().x();
  EXPECT_EQ(view()->pictureArea(), QRect(0, 0, 640, 480));
}

TEST_F(GameWindowTest, ViewSizesScaleWithSharpPixelsAndAreRemembered) {
  test::writePictureGame(stillGame());
  qunsetenv("HARLO_VIEWSCALE");
  // The user's other settings survive the window's writing of the size.
  QDir().mkpath(config_.path() + "/harlo");
  {
    QFile file(config_.path() + "/harlo/harlo.conf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nsoundFont=/home/me/My Fonts/gm, large.sf2\nhomePage=https://example.org/a?b=c&d=e\n");
  }
  open();
  window_->scaleAction(3)->trigger();
  ASSERT_TRUE(waitUntil([&] { return view()->size() == QSize(1920, 1440); }));
  EXPECT_EQ(window_->scale(), 3);
  EXPECT_TRUE(window_->scaleAction(3)->isChecked());
  EXPECT_FALSE(window_->scaleAction(1)->isChecked());

  // Each picture pixel is a sharp 3 x 3 square.
  const QImage shot = view()->grab().toImage();
  for (QPoint p : {QPoint(0, 0), QPoint(17, 5), QPoint(320, 200), QPoint(639, 299), QPoint(639, 479)}) {
    const QRgb picture = screenPixel(p.x(), p.y());
    EXPECT_EQ(shot.pixel(3 * p.x(), 3 * p.y()), picture) << p.x() << "," << p.y();
    EXPECT_EQ(shot.pixel(3 * p.x() + 2, 3 * p.y() + 2), picture) << p.x() << "," << p.y();
  }
  QTest::mouseMove(view(), QPoint(3 * 100 + 2, 3 * 50 + 2));
  EXPECT_TRUE(waitUntil([] { return eventX() == 100 && eventY() == 50; }, 500));

  const std::string settings = config_.path().toStdString() + "/harlo/harlo.conf";
  EXPECT_TRUE(waitUntil([&] { return storedViewScale() == 3; }, 500)) << settings;
  EXPECT_EQ(userSetting("soundFont"), "/home/me/My Fonts/gm, large.sf2");
  EXPECT_EQ(userSetting("homePage"), "https://example.org/a?b=c&d=e");

  // The next window opens at the size chosen last; the game's folder is untouched.
  window_.reset();
  resetRecords();
  open();
  EXPECT_EQ(window_->scale(), 3);
  EXPECT_EQ(view()->size(), QSize(1920, 1440));
  EXPECT_FALSE(test::fileExists("harlo.conf"));
}

TEST_F(GameWindowTest, SharpTextRedrawsTheRowsAndTheHighlightAtTheScaleAndLeavesEveryOtherPixelAsThePicture) {
  test::writeTestArchive("ga", {{"frame", test::makeBmp(640, 480, test::frameColour)}});
  test::writeScript(
      shiftJis("#frame frame\n@どちらにしますか。\n.\n!\n一つ目を選ぶ,a\n二つ目を選ぶ,b\n!\n"
               "#label a\n@a\n.\n#label b\n@b\n.\n"));
  qputenv("HARLO_VIEWSCALE", "2");
  open();
  ASSERT_TRUE(window_->sharpText()) << "on by default";
  QTest::keyClick(view(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([] { return getChoiceCount() == 2; }));
  QTest::keyClick(view(), Qt::Key_Down);
  ASSERT_TRUE(waitUntil([] { return presenterState().highlight == 0; }));
  QTest::qWait(50);
  for (int scale : {2, 3}) {
    window_->setScale(scale);
    const QImage shot = view()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(640, 480) * scale);
    const SharpTextDifference sharp = differenceFromScaled(shot, painted(), scale, rowBands(2));
    EXPECT_GT(sharp.inRows, 200 * scale) << "scale " << scale << ": the rows are drawn again";
    EXPECT_EQ(sharp.elsewhere, 0) << "scale " << scale;
    EXPECT_EQ(sharp.blank, 0) << "scale " << scale << ": pixels without text are the picture's";
    // The highlighted row is inverted with its text: mostly the frame's colour
    // inverted, as in the picture.
    const QPoint band(getTextBox(TextBoxField::x) * scale + 2, getTextBox(TextBoxField::y) * scale + 2);
    EXPECT_EQ(shot.pixel(band), qRgb(255 - 40, 255 - 90, 255 - 160));
  }
  // Off: the picture exactly as the engine drew it, scaled.
  window_->sharpTextAction()->trigger();
  EXPECT_FALSE(window_->sharpText());
  const QImage off = view()->grab().toImage();
  EXPECT_EQ(off, scaledPicture(painted(), 3));
  EXPECT_FALSE(storedSharpText()) << "the choice is remembered";
}

TEST_F(GameWindowTest, SharpTextDrawsABoxThatHoldsItsRowsExactly) {
  // Three rows in a box three rows high: the empty row that the closing "."
  // ends lies below the box, as on the demo's page of how to play.
  test::writeTestArchive("ga", {{"frame", test::makeBmp(640, 480, test::frameColour)}});
  test::writeScript(shiftJis("#frame frame\n#textboxx 110\n#textboxy 58\n#textboxwidth 420\n#textboxheight 66\n"
                             "@\n一行目\n二行目\n三行目\n.\n"));
  qputenv("HARLO_VIEWSCALE", "2");
  open();
  ASSERT_EQ(getMessageCount(), 4);
  QTest::qWait(50);
  const SharpTextDifference sharp = differenceFromScaled(view()->grab().toImage(), painted(), 2, rowBands(3));
  EXPECT_GT(sharp.inRows, 3 * 200) << "the rows are drawn again";
  EXPECT_EQ(sharp.elsewhere, 0);
}

TEST_F(GameWindowTest, SharpTextInFullScreenBetweenWholeScalesChangesOnlyTheTextBox) {
  test::writePictureGame(stillGame());
  open("wide");
  window_->commandAction(1536)->trigger();
  ASSERT_TRUE(waitUntil([&] { return view()->size() == QSize(1280, 720); }));
  const QRect picture = view()->pictureArea();  // 960 x 720: a scale of 1.5
  ASSERT_EQ(picture, QRect(160, 0, 960, 720));
  const QImage sharp = view()->grab().toImage();
  window_->sharpTextAction()->trigger();
  const QImage plain = view()->grab().toImage();
  // The box on the screen, with a pixel of smoothing around it.
  const QRect box(
      areaFromPicture(QPoint(getTextBox(TextBoxField::x), getTextBox(TextBoxField::y)), picture) - QPoint(2, 2),
      areaFromPicture(QPoint(getTextBox(TextBoxField::x) + getTextBox(TextBoxField::width),
                             getTextBox(TextBoxField::y) + getTextBox(TextBoxField::height)),
                      picture) +
          QPoint(2, 2));
  int inside = 0, outside = 0;
  for (int y = 0; y < sharp.height(); ++y)
    for (int x = 0; x < sharp.width(); ++x)
      if (sharp.pixel(x, y) != plain.pixel(x, y)) ++(box.contains(x, y) ? inside : outside);
  EXPECT_GT(inside, 500);
  EXPECT_EQ(outside, 0);
}

TEST_F(GameWindowTest, SharpTextLeavesThePictureAloneDuringATransitionAndAMask) {
  test::writeTestArchive("ga", {{"frame", test::makeBmp(640, 480, test::frameColour)},
                                {"back1", test::makeBmp(640, 300, test::Rgb{90, 30, 30})}});
  test::writeScript(shiftJis("#frame frame\n@明るい場面。\n.\n#back back1\n#mixkind alpha\n#fade all\n"
                             "@切り替わった。\n.\n#mask black\n@暗闇の中。\n.\n"));
  qputenv("HARLO_VIEWSCALE", "2");
  open();
  const QImage sharp = view()->grab().toImage();
  ASSERT_GT(differenceFromScaled(sharp, painted(), 2, rowBands(1)).inRows, 0);
  QTest::keyClick(view(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([] { return transitionBusy(); }));
  const QImage fading = view()->grab().toImage();
  EXPECT_EQ(fading, scaledPicture(painted(), 2)) << "a transition shows the engine's picture";
  settle();
  QTest::keyClick(view(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([] { return getSlot(slotMask) == 1 && !transitionBusy() && shownMessage() == shiftJis("暗闇の中。"); }));
  QTest::qWait(50);
  const QImage masked = view()->grab().toImage();
  EXPECT_EQ(masked, scaledPicture(painted(), 2)) << "so does a mask";
}

TEST_F(GameWindowTest, SharpTextNeverCoversTheHistoryOrTheHiddenBox) {
  test::writePictureGame(stillGame());
  qputenv("HARLO_VIEWSCALE", "2");
  open();
  QTest::keyClick(view(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([] { return shownMessage() == shiftJis("二番目の場面。"); }));
  settle();
  const QImage sharp = view()->grab().toImage();
  ASSERT_GT(differenceFromScaled(sharp, painted(), 2, rowBands(1)).inRows, 0);
  QTest::keyClick(view(), Qt::Key_L);
  ASSERT_TRUE(waitUntil([] { return messageHistory().open; }));
  QTest::qWait(50);
  const QImage history = view()->grab().toImage();
  EXPECT_EQ(history, scaledPicture(painted(), 2)) << "the history as the layer paints it";
  QTest::keyClick(view(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([] { return !messageHistory().open; }));
  QTest::keyClick(view(), Qt::Key_H);
  ASSERT_TRUE(waitUntil([] { return hiddenBox().hidden; }));
  QTest::qWait(50);
  const QImage hidden = view()->grab().toImage();
  EXPECT_EQ(hidden, scaledPicture(painted(), 2)) << "the scene without its box";
}

TEST_F(GameWindowTest, SharpTextDrawsThePromptAgainWhileItBlinks) {
  test::writePromptGame();
  qputenv("HARLO_VIEWSCALE", "2");
  open();
  ASSERT_TRUE(waitUntil([] { return promptPainted(); }, 2000));
  const QImage shot = view()->grab().toImage();
  ASSERT_TRUE(promptPainted());
  std::vector<QRect> text = rowBands(getMessageCount());
  const SharpTextDifference boxOnly = differenceFromScaled(shot, painted(), 2, text);
  text.emplace_back(promptX, promptY, promptWidth, promptHeight);
  const SharpTextDifference withPrompt = differenceFromScaled(shot, painted(), 2, text);
  EXPECT_GT(boxOnly.elsewhere, 100) << "the prompt's text is drawn again";
  EXPECT_EQ(withPrompt.elsewhere, 0);
  EXPECT_EQ(withPrompt.blank, 0);
}

TEST_F(GameWindowTest, SoundThatIsOffIsToldInTheViewMenu) {
  test::writePictureGame(stillGame());
  qputenv("SDL_AUDIODRIVER", "no-such-driver");
  startSystemAudio();
  open();
  ASSERT_TRUE(waitUntil([&] {
    window_->refreshSoundNote();
    return window_->soundOffAction()->isVisible();
  }));
  // A short entry; the reason, in the system's words, in its tooltip.
  EXPECT_EQ(window_->soundOffAction()->text(), utf8("音は出ません"));
  EXPECT_TRUE(window_->soundOffAction()->toolTip().contains(QString::fromStdString(soundOffReason())));
  EXPECT_TRUE(window_->soundOffAction()->toolTip().contains(QStringLiteral("no-such-driver")));
  EXPECT_TRUE(window_->menuBar()->actions()[4]->menu()->toolTipsVisible());
  EXPECT_FALSE(window_->soundOffAction()->isEnabled());
  window_.reset();
  useRecordingAudio();
  qunsetenv("SDL_AUDIODRIVER");
}

TEST_F(GameWindowTest, OnlySizesTheScreenHasRoomForAreOfferedAndARememberedOneThatDoesNotFitGivesWay) {
  test::writePictureGame(stillGame());
  struct Case {
    const char* screen;
    const char* remembered;  // nullptr: none
    std::vector<int> offered;
    int opensAt;
  };
  const Case cases[] = {
      {"large", nullptr, {1, 2, 3}, 3},   // 3840 x 2160 and nothing remembered: the largest
      {"large", "1", {1, 2, 3}, 1},
      {"qhd", nullptr, {1, 2}, 2},        // 2560 x 1440: 3x is 1440 high without its bars
      {"square", "3", {1, 2}, 2},         // 1280 x 1024: 3x falls back to the largest that fits
      {"square", nullptr, {1, 2}, 1},
      {"wide", "2", {1}, 1},              // 1280 x 720 has room for 1x only
  };
  for (const Case& c : cases) {
    if (c.remembered) qputenv("HARLO_VIEWSCALE", c.remembered);
    else qunsetenv("HARLO_VIEWSCALE");
    open(c.screen);
    EXPECT_EQ(offeredScales(), c.offered) << c.screen;
    EXPECT_EQ(window_->scale(), c.opensAt) << c.screen;
    EXPECT_EQ(view()->size(), QSize(640, 480) * c.opensAt) << c.screen;
    EXPECT_EQ(window_->pos(), screenNamed(c.screen)->geometry().topLeft()) << c.screen;
    window_.reset();
    resetRecords();
  }
  // A fallback is not remembered: a larger screen next time shows 3x again.
  qunsetenv("HARLO_VIEWSCALE");
  EXPECT_EQ(rememberedViewScale(), 0);
}

TEST_F(GameWindowTest, MovingToAnotherScreenUpdatesTheSizesOffered) {
  test::writePictureGame(stillGame());
  qunsetenv("HARLO_VIEWSCALE");
  open("large");
  window_->scaleAction(3)->trigger();
  ASSERT_EQ(window_->scale(), 3);
  window_->windowHandle()->setScreen(screenNamed("square"));
  ASSERT_TRUE(waitUntil([&] { return offeredScales() == std::vector<int>{1, 2}; }, 1000));
  EXPECT_EQ(window_->scale(), 2) << "3x does not fit 1280 x 1024";
  EXPECT_FALSE(window_->scaleAction(3)->isEnabled());
  EXPECT_EQ(storedViewScale(), 3) << "the choice stays remembered";
  window_->windowHandle()->setScreen(screenNamed("large"));
  ASSERT_TRUE(waitUntil([&] { return offeredScales() == std::vector<int>{1, 2, 3}; }, 1000));
  EXPECT_EQ(window_->scale(), 2);
}

TEST_F(GameWindowTest, HomePageOpensNothingOnAHeadlessPlatformAndABoxWhenThereIsNoPage) {
  test::writePictureGame(stillGame());
  PageCatcher catcher;
  for (const char* scheme : {"file", "http", "https"}) QDesktopServices::setUrlHandler(scheme, &catcher, "open");
  open();
  BoxAnswerer boxes;
  // A page that exists: nobody would see the browser, so nothing opens.
  qputenv("HARLO_HOMEPAGE", "https://example.org/");
  window_->commandAction(512)->trigger();
  QTest::qWait(100);
  EXPECT_TRUE(boxes.texts.isEmpty());
  // This test program lies neither in the build tree's top nor beside an
  // installed guide, so without a setting there is no page: a box says so.
  qunsetenv("HARLO_HOMEPAGE");
  window_->commandAction(512)->trigger();
  ASSERT_TRUE(waitUntil([&] { return boxes.texts.size() == 1; }));
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("playing.md"))) << boxes.texts[0].toStdString();
  EXPECT_TRUE(onlyCloses(boxes.flags[0]));
  for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
  EXPECT_TRUE(catcher.opened.empty());
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(GameWindowTest, TheFullScreenErrorAndAFailedSaveAreBoxesWithOnlyACloseButton) {
  test::writePictureGame(stillGame());
  std::filesystem::create_directory("sal2");
  open();
  BoxAnswerer boxes;
  window_->host().showWarningBox("Error", "no mode");
  window_->commandAction(1024 + 2)->trigger();
  ASSERT_TRUE(waitUntil([&] { return boxes.flags.size() == 2; }));
  for (Qt::WindowFlags flags : boxes.flags) EXPECT_TRUE(onlyCloses(flags)) << flags.toInt();
}

TEST_F(GameWindowTest, WaitingLoopSleepsBetweenTheTimersAndBlinks) {
  // Blinking characters, no transitions: the loop wakes for timer 3 (every
  // 750 ms) and for blinks falling due, and ticks only then.
  test::PictureGameOptions options;
  options.fades = false;
  test::writePictureGame(options);
  open();
  QTest::qWait(300);
  const int wakeups = window_->idleWakeups();
  const int ticks = window_->idleTicks();
  QTest::qWait(3000);
  const int wokeUp = window_->idleWakeups() - wakeups;
  const int ticked = window_->idleTicks() - ticks;
  // Four prompt timer expiries and a few blink phases (each blink two) in 3 s.
  EXPECT_GE(ticked, 3);
  EXPECT_LE(wokeUp, 30) << "the loop polls";
  EXPECT_LE(ticked, wokeUp);
}


TEST_F(GameWindowTest, SlotEntriesShowWhenTheirSlotWasSavedAndEmptyLoadsAreDisabled) {
  test::writePictureGame(stillGame());
  test::writeFile("sal2", test::Bytes(6552, 0));
  const timespec newYearsEve[2] = {{1767174300, 0}, {1767174300, 0}};  // 2025-12-31 09:45 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, "sal2", newYearsEve, 0), 0);
  std::filesystem::create_directory("sal3");  // no file: an empty slot
  open();
  for (int slot = 1; slot <= 5; ++slot) {
    const QString when = slot == 2 ? dateColumn("sal2") : utf8("−");
    EXPECT_EQ(window_->commandAction(1024 + slot)->text(), utf8("セーブ&") + QString::number(slot) + "\t" + when);
    EXPECT_EQ(window_->commandAction(1280 + slot)->text(), utf8("ロード&") + QString::number(slot) + "\t" + when);
    EXPECT_TRUE(window_->commandAction(1024 + slot)->isEnabled());
    EXPECT_EQ(window_->commandAction(1280 + slot)->isEnabled(), slot == 2) << slot;
  }
  // The popup shows the very same entries.
  EXPECT_EQ(window_->popupMenu()->actions()[2]->menu()->actions()[1], window_->commandAction(1282));

  window_->commandAction(1024 + 4)->trigger();
  ASSERT_TRUE(waitUntil([&] { return window_->commandAction(1280 + 4)->isEnabled(); })) << "the menus follow the save";
  EXPECT_EQ(window_->commandAction(1280 + 4)->text(), utf8("ロード&4\t") + dateColumn("sal4"));
  EXPECT_NE(dateColumn("sal4"), utf8("−"));
}

TEST_F(GameWindowTest, ASaveThatWorkedIsNotedOverThePictureForAboutTwoSeconds) {
  test::writePictureGame(stillGame());
  open();
  const QRgb under = screenPixel(20, 20);
  ASSERT_EQ(view()->grab().toImage().pixel(20, 20), under);
  QElapsedTimer clock;
  clock.start();
  window_->commandAction(1024 + 1)->trigger();
  ASSERT_TRUE(waitUntil([&] { return !window_->note().isEmpty(); }));
  EXPECT_EQ(window_->note(), utf8("セーブ1に保存しました"));
  QTest::qWait(50);
  EXPECT_NE(view()->grab().toImage().pixel(20, 20), under) << "the note covers the picture's corner";
  EXPECT_EQ(screenPixel(20, 20), under) << "but never enters screen";
  ASSERT_TRUE(waitUntil([&] { return window_->note().isEmpty(); }, 4000));
  EXPECT_GE(clock.elapsed(), 1900);
  EXPECT_LE(clock.elapsed(), 3500);
  QTest::qWait(50);
  EXPECT_EQ(view()->grab().toImage().pixel(20, 20), under);
}

TEST_F(GameWindowTest, TheFirstSaveInTheUsersOwnFolderSaysWhereAndTheViewMenuTellsItAfterwards) {
  test::writePictureGame(stillGame());
  const std::string own = game_->path() + "/own";
  struct Back {
    ~Back() { resetSaveLocation(); }
  } back;
  saveLocation() = SaveLocation{SaveFolderKind::userFolder, game_->path(), own};
  open();
  BoxAnswerer boxes;
  window_->commandAction(1024 + 1)->trigger();
  ASSERT_TRUE(waitUntil([&] { return boxes.texts.size() == 1; }));
  EXPECT_TRUE(boxes.texts[0].contains(QString::fromStdString(own))) << boxes.texts[0].toStdString();
  EXPECT_EQ(window_->note(), utf8("セーブ1に保存しました"));
  window_->commandAction(1024 + 2)->trigger();
  ASSERT_TRUE(waitUntil([] { return test::fileExists("own/sal2"); }));
  QTest::qWait(100);
  EXPECT_EQ(boxes.texts.size(), 1) << "only the first time";
  window_->saveFolderAction()->trigger();
  ASSERT_TRUE(waitUntil([&] { return boxes.texts.size() == 2; }));
  EXPECT_TRUE(boxes.texts[1].contains(QString::fromStdString(own))) << boxes.texts[1].toStdString();
  window_.reset();
}

TEST_F(GameWindowTest, AFailedSaveIsToldInABoxWithTheSlotAndTheReasonAndSoAreLostFlagsAtTheClose) {
  test::writeTestArchive("ga", {{"frame", test::makeBmp(640, 480, test::frameColour)}});
  test::writeScript(shiftJis("#frame frame\n@一つ目。\n.\n#flag 200=1\n@二つ目。\n.\n"));
  std::filesystem::create_directory("sal2");
  std::filesystem::create_directory("sag");
  open();
  BoxAnswerer boxes;
  window_->commandAction(1024 + 2)->trigger();
  ASSERT_TRUE(waitUntil([&] { return boxes.texts.size() == 1; }));
  EXPECT_TRUE(boxes.texts[0].startsWith(utf8("セーブ2に保存できませんでした。"))) << boxes.texts[0].toStdString();
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("Is a directory"))) << boxes.texts[0].toStdString();
  EXPECT_TRUE(window_->note().isEmpty());
  EXPECT_FALSE(window_->commandAction(1280 + 2)->isEnabled());

  // A persistent flag that cannot be written is told at once, and again at
  // the close, when it is lost.
  QTest::keyClick(view(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return boxes.texts.size() == 2; }));
  window_->commandAction(768)->trigger();
  ASSERT_TRUE(waitUntil([&] { return window_->destroyed() && boxes.texts.size() == 3; }));
  for (int i : {1, 2}) {
    EXPECT_TRUE(boxes.texts[i].startsWith(utf8("クリア情報"))) << boxes.texts[i].toStdString();
    EXPECT_TRUE(boxes.texts[i].contains(QStringLiteral("Is a directory")));
  }
  EXPECT_TRUE(boxes.texts[2].contains(utf8("次に遊ぶときには残っていません"))) << boxes.texts[2].toStdString();
}

// A signal to end always ends: no box waits for an OK, and what the box would
// have told is shown by the next start.
TEST_F(GameWindowTest, ASignalEndsWithoutABoxAndTheNextStartShowsWhatItWouldHaveTold) {
  test::writePictureGame(stillGame());
  std::filesystem::create_directory("sag");
  open();
  BoxAnswerer boxes;
  // A persistent flag changed that "sag" cannot take: lost at the close.
  flagArray().flags[200] = 1;
  window_->closeForSignal();
  EXPECT_TRUE(window_->destroyed());
  QTest::qWait(100);
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.join(QStringLiteral("|")).toStdString();
  const test::Bytes kept = test::readFileBytes(lastCloseNotePath());
  EXPECT_NE(std::string(kept.begin(), kept.end()).find("クリア情報"), std::string::npos);

  window_.reset();
  resetRecords();
  std::filesystem::remove("sag");
  open();
  EXPECT_TRUE(window_->note().startsWith(utf8("前回の終了時"))) << window_->note().toStdString();
  EXPECT_TRUE(window_->note().contains(utf8("クリア情報")));
  EXPECT_FALSE(test::fileExists(lastCloseNotePath())) << "shown once";
}

}  // namespace
}  // namespace harlo

#include "game_window_test.moc"
