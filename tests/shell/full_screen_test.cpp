/*
 * Runs enterFullScreen and leaveFullScreen against a recording host and compares the exact order
 * of the calls that reach it. The fixture sets the host before each test, so a test first fills
 * its mode list and accepted depths, then enters and reads back the calls. Entering goes from the
 * window change through the listed depths to either a mode the host accepts or the way back with a
 * warning.
 */
#include "shell/full_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/window_host.h"

namespace harlo {
namespace {

// A host with a list of display modes and a set of depths it accepts.
class ModeHost final : public WindowHost {
 public:
  std::vector<DisplayMode> modes;
  std::vector<int> accepted;
  bool answerEveryIndex = false;  // lists a 640 x 480 x 8 mode at every index
  // Starts below index 0 so that a search that asked for nothing can be told from one that asked
  // for the first mode.
  int highestIndexAsked = -1;
  std::vector<std::string> calls;

  void closeWindow() override {}
  void showCreditBox(const char*, const char*) override {}
  void showWarningBox(const char* caption, const char* text) override {
    calls.push_back(std::string("warning ") + caption + " " + text);
  }
  void openWebPage() override {}
  void showPopupMenu(int, int, MidiBackend) override {}
  void setMidiBackendChecks(MidiBackend) override {}
  void showSaveFailure(const char*) override {}
  void showWriteNotice(const char*) override {}
  void showSaveNote(int, const char*) override {}
  void showSaveFolder(const char*) override {}
  bool displayMode(int index, DisplayMode& mode) override {
    highestIndexAsked = std::max(highestIndexAsked, index);
    if (answerEveryIndex) {
      mode = {640, 480, 8};
      return true;
    }
    if (index < 0 || index >= static_cast<int>(modes.size())) return false;
    mode = modes[static_cast<size_t>(index)];
    return true;
  }
  // Logs the request before judging it, so refused depths show up in calls too. Only the depth
  // decides, and an empty accepted list refuses everything.
  bool changeDisplayMode(int width, int height, int bits) override {
    calls.push_back("change " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bits));
    for (int a : accepted)
      if (a == bits) return true;
    return false;
  }
  void restoreDisplayMode() override { calls.push_back("restore"); }
  void enterFullScreenWindow() override { calls.push_back("enter window"); }
  void leaveFullScreenWindow() override { calls.push_back("leave window"); }
};

class FullScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { setWindowHost(&host); }
  void TearDown() override {
    // Must run while the host is still set, because the restore and leave calls go through it. A
    // test that ended in full screen would otherwise carry that state into the next one.
    leaveFullScreen();
    setWindowHost(nullptr);
  }
  ModeHost host;
};

const std::string warning = std::string("warning Error ") + fullScreenErrorText;

TEST_F(FullScreenTest, OnlyEightBitsGivesTheWarningAndPutsTheWindowBack) {
  // The one 640 x 480 mode has 8 bits, and the deeper modes each have another size, so no depth is
  // marked and no change is asked for.
  host.modes = {{640, 480, 8}, {800, 600, 32}, {640, 400, 16}};
  EXPECT_FALSE(enterFullScreen());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"enter window", "restore", "leave window", warning}));
  EXPECT_EQ(fullScreenState().marks[0] + fullScreenState().marks[1] + fullScreenState().marks[2], 0);
}

TEST_F(FullScreenTest, MarkedDepthsAreTriedFromThirtyTwoDown) {
  host.modes = {{640, 480, 16}, {1024, 768, 24}, {640, 480, 32}};
  // 32 is refused and 16 taken, which shows that the search goes on after a refusal and follows
  // depth, not the order of the list.
  host.accepted = {16};
  EXPECT_TRUE(enterFullScreen());
  // 24 is not listed at 640 x 480, so it is never asked for.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"enter window", "change 640x480x32", "change 640x480x16"}));

  host.calls.clear();
  leaveFullScreen();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"restore", "leave window"}));
}

TEST_F(FullScreenTest, EveryDepthRefusedGivesTheWarning) {
  // The accepted list stays empty, so both listed depths are asked for and refused. The warning
  // comes last, after the window is back.
  host.modes = {{640, 480, 32}, {640, 480, 24}};
  EXPECT_FALSE(enterFullScreen());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"enter window", "change 640x480x32", "change 640x480x24", "restore",
                                                  "leave window", warning}));
}

TEST_F(FullScreenTest, TheSearchStopsAtFiveHundredTwelveIndexes) {
  // This host never says that its list has ended, so only the limit can stop the search.
  host.answerEveryIndex = true;
  EXPECT_FALSE(enterFullScreen());
  EXPECT_EQ(host.highestIndexAsked, maxDisplayModes - 1);

  // A 32-bit mode just past the limit is never seen.
  host.answerEveryIndex = false;
  host.modes.assign(maxDisplayModes, DisplayMode{640, 480, 8});
  host.modes.push_back({640, 480, 32});
  // The host would take 32 bits, so the failure below can come only from the mode at index
  // maxDisplayModes not being read.
  host.accepted = {32};
  EXPECT_FALSE(enterFullScreen());
}

}  // namespace
}  // namespace harlo
