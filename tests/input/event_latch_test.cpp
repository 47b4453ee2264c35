/*
 * Posts keys and pointer events to a global one-event latch and reads them back: takeEvent returns
 * the latest code and empties the latch, while the pointer position stays readable.
 */
#include "input/event_latch.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

class EventLatchTest : public ::testing::Test {
 protected:
  void SetUp() override { resetEventLatch(); }
};

TEST_F(EventLatchTest, KeysGiveTheirEventCodes) {
  struct Case {
    int key;
    int code;
  };
  // Letters move up by 32, so 65 gives 97 and 90 gives 122; 64 and 91, just outside that range,
  // pass unchanged.
  const Case cases[] = {
      {13, 2},   {27, 7},   {32, 1},  {37, 6},  {38, 3},  {39, 5},  {40, 4},  // named keys
      {65, 97},  {90, 122},                                                  // letters as lower case
      {33, 33},  {48, 48},  {64, 64}, {91, 91}, {112, 112}, {126, 126},      // other keys as themselves
  };
  for (const Case& c : cases) {
    resetEventLatch();
    postKey(c.key);
    EXPECT_EQ(takeEvent(), c.code) << "virtual key " << c.key;
  }
}

TEST_F(EventLatchTest, KeysWithoutACodeLeaveAPendingEvent) {
  // Enter is posted first, so getting it back shows that a key without a code neither replaces nor
  // clears what is pending.
  for (int key : {0, 8, 9, 16, 17, 18, 31, 127, 128, 255, 1000, -1}) {
    resetEventLatch();
    postKey(13);
    postKey(key);
    EXPECT_EQ(takeEvent(), eventEnter) << "virtual key " << key;
  }
}

TEST_F(EventLatchTest, ALaterEventReplacesAPendingOne) {
  postKey(32);
  postKey(40);
  EXPECT_EQ(takeEvent(), eventDown);

  postPointer(eventClick, 100, 200);
  postPointer(eventPointerMove, 150, 250);
  EXPECT_EQ(takeEvent(), eventPointerMove);
  EXPECT_EQ(takeEvent(), eventNone);
}

TEST_F(EventLatchTest, ThePositionOutlivesTheCodeAndIgnoresKeys) {
  postPointer(eventClick, 639, 479);
  EXPECT_EQ(takeEvent(), eventClick);
  // Replaces the code only; the position still comes from the click.
  postKey(65);
  EXPECT_EQ(eventX(), 639);
  EXPECT_EQ(eventY(), 479);
  EXPECT_EQ(takeEvent(), 97);
  EXPECT_EQ(eventX(), 639);
}

}  // namespace
}  // namespace harlo
