#include "scene/game_driver.h"

#include <gtest/gtest.h>

#include "gfx/transitions.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"
#include "input/event_latch.h"
#include "tests/scene/scene_fixture.h"

namespace harlo {
namespace {

using test::bmpMember;
using test::Rgb;

class GameDriverTest : public test::EngineTest {};

TEST_F(GameDriverTest, WithoutAScriptTheStartFailsAndTheNextTickShutsDown) {
  test::writeTestArchive("ga", {bmpMember("f", 640, 480, Rgb{1, 2, 3})});
  startEngine();
  EXPECT_EQ(driverState(), DriverState::shuttingDown);
  EXPECT_EQ(engineRunning(), 0);
  EXPECT_EQ(window.repaints, 0);
  runDriver(DriverRequest::tick);
  EXPECT_EQ(driverState(), DriverState::ended);
  EXPECT_EQ(presenterResources().screen, nullptr);
  EXPECT_EQ(presenterResources().pictureStream, nullptr);
  EXPECT_EQ(test::readFileBytes("sag").size(), 128u);
  // The window's own shutdown later releases nothing a second time.
  runDriver(DriverRequest::shutDown);
  runDriver(DriverRequest::tick);
  EXPECT_EQ(driverState(), DriverState::ended);
}

TEST_F(GameDriverTest, TheFaceStripHasACellForEveryEntryOfTheFaceArchive) {
  test::writeScript("@one.\n");
  // Two faces, one member that is no bitmap and the two zero blocks that end
  // the archive: five entries.
  test::writeTestArchive("fa", {bmpMember("a", 130, 150, Rgb{250, 0, 0}), bmpMember("b", 200, 150, Rgb{0, 250, 0}),
                                {"junk", test::toBytes("no picture at all")}});
  startEngine();
  ASSERT_EQ(driverState(), DriverState::running);
  const Surface* strip = presenterResources().facestrip;
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->width, 5 * 130);
  EXPECT_EQ(strip->height, 150);
  EXPECT_TRUE(test::filledWith(strip, 0, 0, 130, 150, Rgb{250, 0, 0}));
  EXPECT_TRUE(test::filledWith(strip, 130, 0, 200, 150, Rgb{0, 250, 0}));  // a wide face runs on into the next cell
  EXPECT_TRUE(test::filledWith(strip, 330, 0, 320, 150, Rgb{0, 0, 0}));
}

TEST_F(GameDriverTest, WithoutTheFaceArchiveThereIsNoStripAndTheGameStillRuns) {
  test::writeScript("#face a\n@one.\n");
  startEngine();
  EXPECT_EQ(driverState(), DriverState::running);
  EXPECT_EQ(presenterResources().facestrip, nullptr);
  EXPECT_EQ(presenterResources().faceStream, nullptr);
  EXPECT_EQ(getMessageCount(), 1);
}

TEST_F(GameDriverTest, ATickRunsAnUpdateOnlyForAnEventOrADueBlink) {
  test::writeScript("@one.\n@two.\n");
  startEngine();
  ASSERT_EQ(driverState(), DriverState::running);
  EXPECT_EQ(window.repaints, 1);
  runDriver(DriverRequest::tick);
  EXPECT_EQ(window.repaints, 1);  // nothing pending: nothing painted
  postKey(32);
  runDriver(DriverRequest::tick);
  EXPECT_EQ(window.repaints, 2);
  EXPECT_STREQ(getMessageLine(0), "two");
}

TEST_F(GameDriverTest, AnEventTakenWhileATransitionRunsIsLost) {
  test::writeScript("#mixkind line\n#fade all\n@one.\n@two.\n");
  startEngine();
  ASSERT_TRUE(transitionBusy());
  postKey(32);
  runDriver(DriverRequest::tick);
  EXPECT_EQ(eventLatch().code, 0);
  finishTransitionAndTick();
  EXPECT_STREQ(getMessageLine(0), "one");  // the Space never stepped
}

TEST_F(GameDriverTest, ShutdownReleasesEverythingAndDeletesOnlyTheMusicScratchFileItWrote) {
  test::writeTestArchive("wa", {{"song", test::toBytes("MThd piece")}});
  test::writeScript("#midi song\n@one.\n");
  startEngine();
  ASSERT_EQ(test::readFileBytes("temp"), test::toBytes("MThd piece"));
  runDriver(DriverRequest::shutDown);
  EXPECT_EQ(driverState(), DriverState::ended);
  const PresenterResources& r = presenterResources();
  for (const Surface* s : {r.screen, r.stage, r.framelayer, r.backlayer, r.charlayer, r.winklayer, r.facestrip,
                           r.boxplain, r.boxdark})
    EXPECT_EQ(s, nullptr);
  EXPECT_FALSE(test::fileExists("temp"));
  EXPECT_TRUE(test::fileExists("sag"));

  // A "temp" this run did not write is someone else's file.
  test::resetEngineRecords();
  test::writeFile("temp", "not the player's");
  test::writeScript("@one.\n");
  startEngine();
  runDriver(DriverRequest::shutDown);
  EXPECT_EQ(test::readFileBytes("temp"), test::toBytes("not the player's"));
}

}  // namespace
}  // namespace harlo
