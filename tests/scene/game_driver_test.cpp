#include "scene/game_driver.h"

#include <gtest/gtest.h>

#include "archive/member_stream.h"
#include "gfx/transitions.h"
#include "scene/face_cells.h"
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
  EXPECT_FALSE(engineRunning());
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

// Every entry of "fa" has a cell, made when first asked for, holding what a
// strip of all the faces (member i at x = i x 130) holds there: a wide face runs
// on into the next cell, a member that is no bitmap (and the zero blocks that
// end the archive) draws nothing over what ran into it.
TEST_F(GameDriverTest, FaceCellsHoldWhatTheStripWouldAndAreMadeWhenFirstAskedFor) {
  test::writeScript("@one.\n");
  test::writeTestArchive("fa", {bmpMember("a", 130, 150, Rgb{250, 0, 0}), bmpMember("b", 200, 150, Rgb{0, 250, 0}),
                                {"junk", test::toBytes("no picture at all")}});
  startEngine();
  ASSERT_EQ(driverState(), DriverState::running);
  // Start-up reads no face, nor any header of "fa": no face was shown yet.
  EXPECT_TRUE(faceCells().cells.empty());
  EXPECT_EQ(presenterResources().faceStream->archive->entryCount, 0);
  EXPECT_TRUE(test::filledWith(faceCell(0), 0, 0, 130, 150, Rgb{250, 0, 0}));
  EXPECT_TRUE(test::filledWith(faceCell(1), 0, 0, 130, 150, Rgb{0, 250, 0}));
  EXPECT_TRUE(test::filledWith(faceCell(2), 0, 0, 70, 150, Rgb{0, 250, 0}));
  EXPECT_TRUE(test::filledWith(faceCell(2), 70, 0, 60, 150, Rgb{0, 0, 0}));
  EXPECT_TRUE(test::filledWith(faceCell(4), 0, 0, 130, 150, Rgb{0, 0, 0}));
  EXPECT_EQ(faceCell(5), nullptr);
  EXPECT_EQ(faceCell(-1), nullptr);
  EXPECT_EQ(faceCell(2), faceCell(2));  // kept once made
  EXPECT_EQ(faceCells().cells.size(), 4u);
}

// A strip of 300 faces would pass the largest surface: with cells every face
// shows, and only the cell shown takes memory.
TEST_F(GameDriverTest, AGameWithThreeHundredFacesShowsItsLastOne) {
  test::writeScript("#face f299\n@one.\n");
  std::vector<ArchiveMember> faces;
  for (int i = 0; i < 300; ++i)
    faces.push_back(bmpMember("f" + std::to_string(i), 4, 2, Rgb{static_cast<uint8_t>(i % 200), 7, 9}));
  test::writeTestArchive("fa", faces);
  startEngine();
  finishTransitionAndTick();
  EXPECT_EQ(test::pixelOf(presenterResources().screen, 16, 316), (Rgb{299 % 200, 7, 9}));
  EXPECT_EQ(faceCells().cells.size(), 1u);
  // The headers up to f299 were read, not the blocks that end the archive.
  EXPECT_EQ(presenterResources().faceStream->archive->entryCount, 300);
}

TEST_F(GameDriverTest, WithoutTheFaceArchiveThereAreNoFacesAndTheGameStillRuns) {
  test::writeScript("#face a\n@one.\n");
  startEngine();
  EXPECT_EQ(driverState(), DriverState::running);
  EXPECT_EQ(presenterResources().faceStream, nullptr);
  EXPECT_EQ(faceCell(0), nullptr);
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
  for (const Surface* s : {r.screen, r.stage, r.framelayer, r.backlayer, r.charlayer, r.winklayer, r.boxplain,
                           r.boxdark})
    EXPECT_EQ(s, nullptr);
  EXPECT_TRUE(faceCells().cells.empty());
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
