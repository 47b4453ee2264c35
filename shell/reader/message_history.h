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
  uint64_t serial = 0;  // counts the pages from the start; never reused
};

struct MessageHistory {
  std::deque<HistoryPage> pages;
  bool open = false;
  int scroll = 0;  // pages hidden below the bottom edge: 0 shows the newest last
  Surface* canvas = nullptr;  // 640 x 480 with the game's font, once opened
  uint64_t nextSerial = 1;
  int pointed = -1;  // the page under the pointer, -1 for none
  int selected = -1;  // the page chosen with Up and Down where the pages cannot scroll further, -1 for none
  int marked = -1;   // the page drawn with the mark of a way back, -1 for none
};

MessageHistory& messageHistory();
// Empty and closed, its surface released.
void resetMessageHistory();
// Closed, its surface released, the pages kept (the window's end).
void releaseHistorySurface();

// The rows of the current message, or the current choice list, as a new page;
// its serial number.
uint64_t addShownPage(bool choices);
// Forgets the page of serial `serial` and every page after it.
void dropPagesFrom(uint64_t serial);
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
// The page drawn at picture point (x, y), or -1.
int historyPageAt(int x, int y);
// Up (1) or Down (-1) in the open history: scrolls a page, except at the
// oldest end, where Up cannot scroll further and chooses the page above the
// one chosen among those shown instead; Down comes back down through them
// before it scrolls on.
void stepHistory(int pages);
// The page a choice in the history would take: the one under the pointer,
// else the one chosen with Up, else the lowest one shown; -1 when there are
// none.
int historyChosenPage();

// Draws the open history over a darkened copy of `picture` into the history's
// own surface and returns it. The marked page has a bar at its left.
const Surface* drawHistory(const Surface* picture);

}  // namespace harlo
