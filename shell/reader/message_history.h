#pragma once
// The message history: the pages of text the reader has been shown, newest
// last, each the rows of one message stop as the box showed them, or a choice
// list with the choice that was picked. It is drawn by the window on a dark
// panel over a darkened copy of the picture (the panel also covers the text
// box, wherever it is, so none of its text shows through), in the game's own
// face and size, never into the game's screen. The newest page is at the
// bottom; at the oldest end, and while every page fits, they are set from the
// top, oldest first.
//
// It keeps the last historyPageLimit pages; a load or a return to the title
// empties it. While it is closed it costs one copy of each stop's rows; the
// surface it draws into is made the first time it opens.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace harlo {

struct Surface;

constexpr int historyPageLimit = 1000;

struct HistoryPage {
  std::vector<std::string> rows;  // Shift-JIS, as drawn
  bool choices = false;
  int picked = -1;  // the choice picked from the list, -1 while none
};

struct MessageHistory {
  std::deque<HistoryPage> pages;
  bool open = false;
  int scroll = 0;  // pages hidden below the bottom edge: 0 shows the newest last
  Surface* canvas = nullptr;  // 640 x 480 with the game's font, once opened
};

MessageHistory& messageHistory();
// Empty and closed, its surface released.
void resetMessageHistory();
// Closed, its surface released, the pages kept (the window's end).
void releaseHistorySurface();

// The rows of the current message, or the current choice list, as a new page.
void addShownPage(bool choices);
// Marks choice `i` of the newest page, when it is a choice list.
void markPickedChoice(int i);
void clearHistory();

void openHistory();
void closeHistory();
// Scrolls `pages` pages back (negative: forward), at most until the oldest page
// is at the top.
// Scrolling forward past the newest page gives false (the wheel then closes it).
bool scrollHistory(int pages);
// How many whole pages the picture holds at the current scroll (at least 1).
int historyPagesShown();

// Draws the open history over a darkened copy of `picture` into the history's
// own surface and returns it.
const Surface* drawHistory(const Surface* picture);

}  // namespace harlo
