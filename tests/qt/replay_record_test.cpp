// harlo --record and --start-at in the Qt window on the offscreen platform: what
// the player does is written as the runner's replay lines (the quick slot and
// the save screen as what they did), a play-through replayed by the runner
// ends on the picture the window showed, and a start
// point starts the window's game at its label with its flags.
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gfx/png_file.h"
#include "platform/core/virtual_keys.h"
#include "script/flags.h"
#include "script/start_point.h"
#include "shell/headless_runner.h"
#include "shell/qt/replay_recorder.h"
#include "shell/qt/save_screen.h"
#include "tests/qt/window_fixture.h"
#include "tests/support/picture_checks.h"

namespace harlo {
namespace {

using test::shiftJis;

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every input becomes the runner's line for it, after the wait since the line
// before on the window's clock, and the runner reads each line back.
TEST(ReplayRecorder, WritesEachInputAsTheRunnersLineAfterItsWait) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/play.replay";
  CommandLine line;
  line.startAtGiven = true;
  line.startAt = "終わり";
  line.flags = {{3, 5}, {200, -1}};
  line.gameDir = "/games/my game";
  uint32_t now = 4000000000u;  // the clock wraps on the way
  {
    ReplayRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, recordedReplayHeader(line), error)) << error;
    recorder.start([&] { return now; });
    recorder.key(vkSpace);
    now += 300000000;
    recorder.key(vkControl);
    recorder.focusLost();
    recorder.focusLost();  // Ctrl is up already
    now += 16;
    recorder.move(320, 65535);
    recorder.click(10, 20);
    recorder.middle(1, 2);
    recorder.rightClick();
    recorder.wheel(-2);
    recorder.pad(PadButton::rightShoulder, true);
    recorder.command(1025);
    recorder.slot(true, 6);
    recorder.slot(false, 2);
    recorder.key(vkF1 + 4);
    recorder.key(vkA + 18);
    recorder.key(9);
    now += 5;
    recorder.command(768);  // the close ends the replay
    recorder.key(vkSpace);
    EXPECT_TRUE(recorder.finish());
    EXPECT_FALSE(recorder.failed());
  }
  const std::string text = fileText(path);
  EXPECT_EQ(text,
            "# A play-through recorded in the window by harlo --record. Play it again with\n"
            "#   harlo --headless --start-at '終わり' --flag 3=5 --flag 200=-1 --replay THIS_FILE --out DIR "
            "'/games/my game'\n"
            "key space\n"
            "wait 86400000\nwait 86400000\nwait 86400000\nwait 40800000\n"
            "hold ctrl\nrelease ctrl\n"
            "wait 16\nmove 320 65535\nclick 10 20\nmiddle 1 2\npad start\nwheel down\nwheel down\n"
            "pad rightshoulder down\ncommand 1025\nslot save 6\nslot load 2\nkey f5\nkey s\nkey vk:9\n"
            "wait 5\nsnapshot end\nstate end\n");
  std::vector<ReplayStep> steps;
  std::string error;
  EXPECT_TRUE(parseReplay(text, "play.replay", steps, error)) << error;
}

TEST(ReplayRecorder, AFileThatCannotBeWrittenIsRefusedAtOnce) {
  for (const char* path : {"/nonexistent/folder/play.replay", "/dev/full"}) {
    ReplayRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.open(path, "# header\n", error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(recorder.recording());
  }
}

class RecordedWindowTest : public GameWindowTest {
 protected:
  void TearDown() override {
    clearStartPoint();
    GameWindowTest::TearDown();
  }
  // Opens the window on the game written, recording into the game folder's
  // play.replay.
  void openRecording() {
    window_ = std::make_unique<GameWindow>();
    std::string error;
    CommandLine line;
    line.gameDir = game_->path();
    ASSERT_TRUE(window_->recorder().open(replay(), recordedReplayHeader(line), error)) << error;
    window_->start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    settle();
  }
  std::string replay() const { return game_->path() + "/play.replay"; }
  // Plays the recorded replay through the runner, from fresh records and
  // without the files the window wrote (`written`), and counts the pixels of
  // its last picture that differ from `shown`; -1 when it did not run.
  int differingFromTheRunner(const QImage& shown, const std::vector<const char*>& written) {
    resetRecords();
    std::remove("sag");
    for (const char* name : written) std::remove(name);
    const std::string out = game_->path() + "/out";
    std::filesystem::create_directory(out);
    std::string error;
    if (runHeadless(replay(), out, error) != 0) {
      ADD_FAILURE() << error;
      return -1;
    }
    const test::SurfacePtr end(readPng(out + "/end.png"));
    if (!end || shown.width() != 640) return -1;
    int differing = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const test::Rgb p = test::pixelOf(end.get(), x, y);
        differing += shown.pixel(x, y) != qRgb(p.r, p.g, p.b);
      }
    return differing;
  }
};

// Keys, the pointer, the wheel and a menu command in the window; the runner,
// playing what was recorded, ends on the same picture, pixel for pixel.
TEST_F(RecordedWindowTest, APlayThroughReplayedByTheRunnerEndsOnTheSamePicture) {
  test::PictureGameOptions options = stillGame();
  options.choice = true;
  test::writePictureGame(options);
  openRecording();
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(view(), Qt::Key_Space);
    settle();
  }
  ASSERT_EQ(getChoiceCount(), 2);
  QTest::mouseMove(view(), viewPoint(300, 325 + 22 + 5));  // over the second choice
  QTest::qWait(20);
  window_->commandAction(1025)->trigger();
  QTest::qWait(20);
  QTest::keyClick(view(), Qt::Key_Return);
  settle();
  ASSERT_EQ(shownMessage(), shiftJis("左。"));
  const QPointF at(view()->width() / 2.0, view()->height() / 2.0);
  QWheelEvent up(at, view()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view(), &up);  // the history, over the darkened picture
  QTest::qWait(50);
  window_->close();
  ASSERT_TRUE(window_->destroyed());
  const QImage shown = painted().convertToFormat(QImage::Format_RGB32);
  window_.reset();

  const std::string text = fileText(replay());
  EXPECT_NE(text.find("key space\n"), std::string::npos) << text;
  EXPECT_NE(text.find("command 1025\n"), std::string::npos) << text;
  EXPECT_NE(text.find("wheel up\nwait "), std::string::npos) << text;
  ASSERT_NE(text.find("snapshot end\nstate end\n"), std::string::npos) << text;

  EXPECT_EQ(differingFromTheRunner(shown, {"sal1"}), 0);
  EXPECT_TRUE(test::fileExists("sal1"));
}

// F5, F9 and the save screen are written as what they did, after the
// question: a load answered no is not in the replay, and the runner, which
// never asks, ends on the window's picture.
TEST_F(RecordedWindowTest, TheQuickSlotAndTheSaveScreenAreWrittenAsWhatTheyDid) {
  test::writePictureGame(stillGame());
  openRecording();
  QTest::keyClick(view(), Qt::Key_F5);
  for (int i = 0; i < 2; ++i) {
    QTest::keyClick(view(), Qt::Key_Space);
    settle();
  }
  {
    BoxKeyAnswerer no(Qt::Key_N);
    QTest::keyClick(view(), Qt::Key_F9);
    ASSERT_EQ(no.answers(), 1);
  }
  QTest::keyClick(view(), Qt::Key_F3);
  ASSERT_TRUE(window_->saveScreen()->isOpen());
  {
    BoxKeyAnswerer yes(Qt::Key_Y);
    QTest::keyClick(window_->saveScreen(), Qt::Key_Return);  // on the quick slot, the newest save
    ASSERT_EQ(yes.answers(), 1);
  }
  ASSERT_TRUE(waitUntil([&] { return shownMessage() == shiftJis(test::pictureGameFirstMessage); }));
  settle();
  window_->close();
  const QImage shown = painted().convertToFormat(QImage::Format_RGB32);
  window_.reset();

  const std::string text = fileText(replay());
  EXPECT_NE(text.find("slot save 6\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("slot load 6\n"), text.rfind("slot load 6\n")) << text;
  EXPECT_NE(text.find("slot load 6\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("key f5"), std::string::npos) << text;
  EXPECT_EQ(text.find("key f9"), std::string::npos) << text;

  EXPECT_EQ(differingFromTheRunner(shown, {"harlo-quick"}), 0);
}

TEST_F(RecordedWindowTest, TheWindowStartsAtTheLabelWithTheFlagsGiven) {
  test::PictureGameOptions options = stillGame();
  options.choice = true;
  test::writePictureGame(options);
  StartPoint& start = startPoint();
  start.set = true;
  start.label = "left";
  start.flags = {{7, 42}};
  open();
  EXPECT_EQ(shownMessage(), shiftJis("左。"));
  EXPECT_EQ(flagArray().flags[7], 42);
}

}  // namespace
}  // namespace harlo
