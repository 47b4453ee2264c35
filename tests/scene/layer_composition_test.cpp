/*
 * Checks how the named pictures become layers and how the layers become the picture on the screen.
 * A test puts names into the slots with name(), and show() then loads what is marked and composes
 * it; the pixels are compared with the plain colours or the pattern of the test archives. What is
 * shown and whether a mask was painted is remembered in presenterState between calls, so the order
 * of the show() calls within a test matters.
 */
#include "scene/layer_composition.h"

#include <gtest/gtest.h>

#include <cstring>

#include "archive/member_stream.h"
#include "scene/blink.h"
#include "scene/face_cells.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "scene/text_box.h"
#include "script/scene_state.h"
#include "tests/scene/scene_fixture.h"

namespace harlo {
namespace {

using test::bmpMember;
using test::filledWith;
using test::pixelOf;
using test::Rgb;

constexpr Rgb black{0, 0, 0};
constexpr Rgb white{255, 255, 255};
constexpr Rgb red{200, 0, 0};
constexpr Rgb green{0, 200, 0};
constexpr Rgb grey{128, 128, 128};
constexpr Rgb yellow{250, 250, 0};
constexpr Rgb blue{0, 0, 250};
constexpr Rgb magenta{255, 0, 255};  // the characters' key colour

// A character: grey with the key colour at the top-left and in a 50 x 50 hole.
Rgb character(int x, int y) {
  if (x == 0 && y == 0) return magenta;
  if (x >= 10 && x < 60 && y >= 10 && y < 60) return magenta;
  return grey;
}

// The frame as a pattern, so that copies and halvings can be told apart.
Rgb framePattern(int x, int y) {
  // The casts keep the low 8 bits: (300, 200) gives 44, 200 and 500 - 256 = 244.
  return Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y)};
}

// Does the work of a script command: it writes the name into the slot's own storage and marks the
// slot as newly set, which makes loadLayers fetch it. strcpy checks no length, so text has to fit
// the slot.
void name(int slot, const char* text) {
  std::strcpy(const_cast<char*>(slotName(slot)), text);
  sceneState().slots[slot] = 1;
}

class LayerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::writeScript("@x.\n");
    test::writeTestArchive("ga", {bmpMember("f", 640, 480, red), bmpMember("pattern", 640, 480, framePattern),
                                  bmpMember("b", 640, 300, green), bmpMember("c", 320, 300, character),
                                  bmpMember("small", 100, 100, [](int x, int y) { return x + y == 0 ? magenta : yellow; }),
                                  bmpMember("w", 320, 300, [](int x, int y) { return x + y == 0 ? magenta : blue; })});
    test::writeTestArchive("fa", {bmpMember("a", 130, 150, blue), bmpMember("b", 130, 150, yellow)});
    startEngine();
    ASSERT_EQ(driverState(), DriverState::running);
  }
  // Loads and composes what the slots say into screen.
  void show() {
    loadLayers();
    composeScene(screen());
  }
  Surface* screen() { return presenterResources().screen; }
  // The lower area shows the frame. No face was named, and the empty name finds
  // the zero block that ends "fa" (entry 2), whose cell is black.
  void expectFrameBelow(Rgb frame) {
    EXPECT_TRUE(filledWith(screen(), 0, 300, 640, 16, frame));
    // The face covers x 16 to 145, so the frame is seen again from 146, and 146 + 494 = 640.
    EXPECT_TRUE(filledWith(screen(), 146, 316, 494, 164, frame));
    EXPECT_TRUE(filledWith(screen(), 16, 316, 130, 150, black));
  }
};

TEST_F(LayerTest, TheLayersAreDrawnInOrderWithKeyedCharacters) {
  name(slotFrame, "f");
  name(slotBack, "b");
  name(slotCharl, "c");
  name(slotCharr, "c");
  show();
  expectFrameBelow(red);
  EXPECT_EQ(pixelOf(screen(), 0, 0), green);                  // the key colour lets the back through
  EXPECT_TRUE(filledWith(screen(), 10, 10, 50, 50, green));
  EXPECT_TRUE(filledWith(screen(), 60, 60, 260, 240, grey));
  EXPECT_EQ(pixelOf(screen(), 320, 0), green);
  EXPECT_TRUE(filledWith(screen(), 330, 10, 50, 50, green));
  EXPECT_TRUE(filledWith(screen(), 380, 60, 260, 240, grey));
  for (int slot : {slotFrame, slotBack, slotCharl, slotCharr}) EXPECT_EQ(getSlot(slot), 0) << slot;
  EXPECT_EQ(presenterState().paintmode, 0);
}

TEST_F(LayerTest, OnlyWhatChangedIsRedrawn) {
  name(slotFrame, "f");
  name(slotBack, "b");
  show();

  // None of the pictures shown in this test is blue, so each pixel that is no longer blue was
  // redrawn.
  fillRect(screen(), 0, 0, 640, 480, blue.r, blue.g, blue.b);
  name(slotFace, "b");
  show();
  EXPECT_TRUE(filledWith(screen(), 16, 316, 130, 150, yellow));
  EXPECT_EQ(test::pixelsOtherThan(screen(), 0, 0, 640, 480, blue), 130 * 150);

  // A character change redraws back, characters and face, not the frame.
  fillRect(screen(), 0, 0, 640, 480, blue.r, blue.g, blue.b);
  name(slotCharl, "c");
  show();
  EXPECT_TRUE(filledWith(screen(), 60, 60, 260, 240, grey));
  EXPECT_TRUE(filledWith(screen(), 320, 0, 320, 300, green));
  EXPECT_TRUE(filledWith(screen(), 16, 316, 130, 150, yellow));
  EXPECT_TRUE(filledWith(screen(), 200, 300, 440, 180, blue));

  // A frame change redraws everything.
  fillRect(screen(), 0, 0, 640, 480, blue.r, blue.g, blue.b);
  name(slotFrame, "f");
  show();
  EXPECT_EQ(test::pixelsOtherThan(screen(), 0, 0, 640, 480, blue), 640 * 480);
}

TEST_F(LayerTest, BackClearStopsDrawingAndBlackPaintsTheUpperArea) {
  name(slotFrame, "f");
  name(slotBack, "b");
  show();
  // "clear" and "black" are words with a meaning of their own, not pictures in "ga". The first
  // turns backshown off and keeps the layer, the second leaves it on and shows black.
  name(slotBack, "clear");
  show();
  EXPECT_EQ(presenterState().backshown, 0);
  EXPECT_TRUE(filledWith(presenterResources().backlayer, 0, 0, 640, 300, green));  // kept, not drawn
  EXPECT_TRUE(filledWith(screen(), 0, 0, 640, 300, red));
  expectFrameBelow(red);

  name(slotBack, "black");
  show();
  EXPECT_EQ(presenterState().backshown, 1);
  EXPECT_TRUE(filledWith(screen(), 0, 0, 640, 300, black));
  expectFrameBelow(red);
}

TEST_F(LayerTest, ASmallerCharacterIsDrawnOverTheOldOne) {
  name(slotCharl, "c");
  show();
  name(slotCharl, "small");
  show();
  EXPECT_EQ(presenterState().charlshown, 1);
  // The layer is not wiped before the new picture is copied in, so the old grey stays beyond its
  // 100 x 100 pixels.
  EXPECT_TRUE(filledWith(screen(), 1, 1, 99, 99, yellow));
  EXPECT_TRUE(filledWith(screen(), 100, 100, 220, 200, grey));
}

TEST_F(LayerTest, MissingPicturesShowWhatLiesUnder) {
  name(slotFrame, "f");
  name(slotBack, "b");
  name(slotCharl, "c");
  show();
  blinkl().phase = 1;

  name(slotFrame, "nothing");
  name(slotBack, "nothing");
  name(slotCharl, "nothing");
  show();
  EXPECT_TRUE(filledWith(presenterResources().framelayer, 0, 0, 640, 480, black));
  EXPECT_EQ(presenterState().backshown, 0);
  EXPECT_EQ(presenterState().charlshown, 0);
  EXPECT_TRUE(filledWith(presenterResources().charlayer, 0, 0, 320, 300, black));
  EXPECT_EQ(blinkl().phase, 0);
  EXPECT_TRUE(filledWith(screen(), 0, 0, 640, 480, black));
}

TEST_F(LayerTest, AWinkPictureStartsTheBlinkAndAMissingOneStopsIt) {
  window.now = 777;
  name(slotWinkl, "w");
  name(slotWinkr, "nothing");
  loadLayers();
  EXPECT_EQ(blinkl().phase, 1);
  EXPECT_EQ(blinkl().since, 777u);
  EXPECT_GE(blinkl().interval, 1000u);
  EXPECT_EQ(blinkr().phase, 0);
  EXPECT_TRUE(filledWith(presenterResources().winklayer, 1, 0, 319, 300, blue));
  EXPECT_TRUE(filledWith(presenterResources().winklayer, 320, 0, 320, 300, black));
  EXPECT_EQ(getSlot(slotWinkl), 0);
  // The mark is cleared even when the picture was not found, so a missing one is not looked for at
  // each load.
  EXPECT_EQ(getSlot(slotWinkr), 0);

  // A newly loaded character stops the blink, since the wink picture in the layer was loaded for
  // the one before.
  name(slotCharl, "c");
  loadLayers();
  EXPECT_EQ(blinkl().phase, 0);
}

TEST_F(LayerTest, AMaskPaintsOnceAndTheSceneComesBackAfterIt) {
  name(slotFrame, "f");
  show();
  sceneState().slots[slotMask] = 1;
  show();
  EXPECT_TRUE(filledWith(screen(), 0, 0, 640, 480, black));
  EXPECT_EQ(presenterState().paintmode, 1);

  // A marker pixel: were the mask painted again, it would turn black.
  setPixel(screen(), 5, 5, 1, 2, 3);
  name(slotFrame, "pattern");
  name(slotFace, "a");
  show();
  EXPECT_EQ(pixelOf(screen(), 5, 5), (Rgb{1, 2, 3}));  // not painted a second time
  EXPECT_EQ(getSlot(slotFrame), 0);
  EXPECT_EQ(getSlot(slotFace), 1);  // the face waits for the mask to go

  sceneState().slots[slotMask] = 2;
  show();
  EXPECT_TRUE(filledWith(screen(), 0, 0, 640, 480, white));

  // With the mask gone the whole scene is drawn, including the frame loaded under it and the face
  // that waited.
  sceneState().slots[slotMask] = 0;
  show();
  EXPECT_EQ(presenterState().paintmode, 0);
  EXPECT_EQ(pixelOf(screen(), 300, 200), framePattern(300, 200));
  EXPECT_TRUE(filledWith(screen(), 16, 316, 130, 150, blue));
}

// The copy of the scene is the full composition of what the layers hold, with
// the eyes of a blinking character closed, and leaves every record as it was.
TEST_F(LayerTest, ACopyOfTheSceneIsTheWholeCompositionAndChangesNothing) {
  name(slotFrame, "pattern");
  name(slotBack, "b");
  name(slotCharl, "c");
  name(slotCharr, "c");
  name(slotFace, "a");
  name(slotWinkl, "w");
  show();
  // Phase 2 is closed eyes. It is set after show(), so the screen still has them open and the left
  // half of the copy has to differ.
  blinkl().phase = 2;
  test::SurfacePtr copy(createSurface(640, 480));
  test::SurfacePtr boxes(createSurface(640, 480));
  blit(boxes.get(), presenterResources().boxplain, 0, 0, 0, 0, 640, 480);
  // Copies by value, compared byte by byte below to prove that composing the copy changes neither
  // record.
  const SceneState scene = sceneState();
  const PresenterState presenter = presenterState();

  composeSceneCopy(copy.get());
  EXPECT_TRUE(test::sameRegion(copy.get(), screen(), 0, 300, 640, 180));
  EXPECT_TRUE(test::sameRegion(copy.get(), screen(), 320, 0, 320, 300));
  EXPECT_TRUE(filledWith(copy.get(), 60, 60, 260, 240, blue));  // the left side's eyes closed
  EXPECT_EQ(pixelOf(copy.get(), 0, 0), green);
  EXPECT_EQ(std::memcmp(&scene, &sceneState(), sizeof scene), 0);
  EXPECT_EQ(std::memcmp(&presenter, &presenterState(), sizeof presenter), 0);
  EXPECT_TRUE(test::sameRegion(boxes.get(), presenterResources().boxplain, 0, 0, 640, 480));

  // A mask fills the copy too, but paintmode has to stay, or the screen would count as painted
  // with a mask it never got.
  for (int mask : {1, 2}) {
    sceneState().slots[slotMask] = static_cast<int8_t>(mask);
    composeSceneCopy(copy.get());
    EXPECT_TRUE(filledWith(copy.get(), 0, 0, 640, 480, mask == 1 ? black : white)) << mask;
    EXPECT_EQ(presenterState().paintmode, presenter.paintmode) << mask;
  }
}

TEST_F(LayerTest, TheBoxBackgroundsFollowTheFrame) {
  name(slotFrame, "pattern");
  show();
  const PresenterResources& r = presenterResources();
  // The box lies at 173, 325 and measures 440 x 132. For its last pixel, 439, 131, the frame point
  // is 612, 456, stored as 100 and 200, and their sum 1068 as 44; halved that is 50, 100, 22.
  for (const auto& [i, j] : {std::pair{0, 0}, std::pair{439, 131}, std::pair{200, 60}}) {
    const Rgb frame = framePattern(173 + i, 325 + j);
    EXPECT_EQ(pixelOf(r.boxplain, i, j), frame);
    EXPECT_EQ(pixelOf(r.boxdark, i, j), (Rgb{static_cast<uint8_t>(frame.r >> 1), static_cast<uint8_t>(frame.g >> 1),
                                             static_cast<uint8_t>(frame.b >> 1)}));
  }
  EXPECT_EQ(pixelOf(r.boxdark, 440, 0), black);
  EXPECT_EQ(pixelOf(r.boxdark, 0, 132), black);

  // A box reaching past the frame's edge builds what lies inside it.
  sceneState().textBoxX = 600;
  sceneState().textBoxY = 470;
  // Naming the frame again makes the backgrounds be built anew for the moved box. Only 640 - 600 =
  // 40 columns and 480 - 470 = 10 rows lie inside the frame, so 39, 9 is the last pixel: 639 is
  // stored as 127, halved 63.
  name(slotFrame, "pattern");
  show();
  EXPECT_EQ(pixelOf(r.boxdark, 39, 9).r, framePattern(639, 479).r >> 1);
}

TEST_F(LayerTest, FacesComeFromTheStripOrTheFrame) {
  name(slotFrame, "pattern");
  name(slotFace, "b");
  show();
  EXPECT_TRUE(filledWith(screen(), 16, 316, 130, 150, yellow));
  // A name that no entry of "fa" has gives no cell, so the frame shows; the empty name would find
  // the black one.
  name(slotFace, "unknown");
  show();
  EXPECT_TRUE(test::sameRegion(screen(), presenterResources().framelayer, 16, 316, 130, 150));
}

// Without boxdark or a face's cell nothing is drawn from or into them: the box
// lies on the plain background and the face rectangle shows the frame.
TEST_F(LayerTest, MissingOptionalSurfacesAreLeftOut) {
  PresenterResources& r = presenterResources();
  destroySurface(r.boxdark);
  r.boxdark = nullptr;
  closeStream(r.faceStream);  // no cell can be made
  r.faceStream = nullptr;
  // Asks for the dark background, which is gone. Red at full strength then proves that the plain
  // one was used.
  sceneState().slots[slotTrans] = 1;
  name(slotFrame, "f");
  name(slotFace, "a");
  // Without rows no text is drawn over the area checked below.
  sceneState().messageCount = 0;
  show();
  drawTextBox();
  EXPECT_TRUE(filledWith(screen(), 16, 316, 130, 150, red));
  EXPECT_TRUE(filledWith(screen(), 173, 325, 440, 132, red));
}

}  // namespace
}  // namespace harlo
