// harlo --record and --start-at in the Qt window on the offscreen platform: what
// the player does is written as the runner's replay lines, a play-through
// replayed by the runner ends on the picture the window showed, and a start
// point starts the window's game at its label with its flags.
#include <QtCore/QTemporaryDir>
#include <QtGui/QWheelEvent>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gfx/png_file.h"
#include "platform/core/virtual_keys.h"
#include "script/flags.h"
#include "script/start_point.h"
#include "shell/headless_runner.h"
#include "shell/qt/replay_recorder.h"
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
            "pad rightshoulder down\ncommand 1025\nkey f5\nkey s\nkey vk:9\n"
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
};

// Keys, the pointer, the wheel and a menu command in the window; the runner,
// playing what was recorded, ends on the same picture, pixel for pixel.
TEST_F(RecordedWindowTest, APlayThroughReplayedByTheRunnerEndsOnTheSamePicture) {
  test::PictureGameOptions options = stillGame();
  options.choice = true;
  test::writePictureGame(options);
  const std::string replay = game_->path() + "/play.replay";
  window_ = std::make_unique<GameWindow>();
  std::string error;
  CommandLine line;
  line.gameDir = game_->path();
  ASSERT_TRUE(window_->recorder().open(replay, recordedReplayHeader(line), error)) << error;
  window_->start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  settle();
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

  const std::string text = fileText(replay);
  EXPECT_NE(text.find("key space\n"), std::string::npos) << text;
  EXPECT_NE(text.find("command 1025\n"), std::string::npos) << text;
  EXPECT_NE(text.find("wheel up\nwait "), std::string::npos) << text;
  ASSERT_NE(text.find("snapshot end\nstate end\n"), std::string::npos) << text;

  resetRecords();
  std::remove("sag");
  std::remove("sal1");
  const std::string out = game_->path() + "/out";
  std::filesystem::create_directory(out);
  ASSERT_EQ(runHeadless(replay, out, error), 0) << error;
  const test::SurfacePtr end(readPng(out + "/end.png"));
  ASSERT_TRUE(end);
  ASSERT_EQ(shown.width(), 640);
  int differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const test::Rgb p = test::pixelOf(end.get(), x, y);
      differing += shown.pixel(x, y) != qRgb(p.r, p.g, p.b);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(test::fileExists("sal1"));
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
