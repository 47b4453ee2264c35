#include "shell/reader/message_history.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "gfx/pixel_address.h"
#include "gfx/surface.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"

namespace harlo {
namespace {

// The page column and its margins, on a dark panel with a margin of the
// darkened picture around it; the marks sit in the panel's right margin.
constexpr int left = 48;
constexpr int width = 544;
constexpr int top = 14;
constexpr int bottom = screenHeight - 14;
constexpr int pageGap = 10;
constexpr int panelX = 24, panelY = 6, panelWidth = screenWidth - 2 * panelX, panelHeight = screenHeight - 2 * panelY;
constexpr uint8_t panelRed = 14, panelGreen = 14, panelBlue = 28;
// "▲" and "▼" in Shift-JIS, at the right edge when pages lie beyond it.
constexpr char olderMark[] = "\x81\xa3";
constexpr char newerMark[] = "\x81\xa5";
constexpr int markX = 594;
// The bar beside a page the reader can go back to.
constexpr int markGap = 12;
constexpr int markWidth = 4;

MessageHistory history;

int pageHeight(int p) {
  return std::max<int>(1, static_cast<int>(history.pages[static_cast<size_t>(p)].rows.size())) * fontHeight;
}

// The newest page that fits when the pages are set from the top down, oldest
// first; -1 without pages. The oldest page is always set, cut if it must be.
int newestFromTheTop() {
  const int count = static_cast<int>(history.pages.size());
  int above = top;
  int newest = count > 0 ? 0 : -1;
  for (int p = 0; p < count; ++p) {
    if (p > 0 && above + pageHeight(p) > bottom) break;
    newest = p;
    above += pageHeight(p) + pageGap;
  }
  return newest;
}

// The scroll at the oldest end: the oldest page at the top of the column, as
// many after it as fit; 0 when every page fits.
int oldestEndScroll() {
  return std::max(0, static_cast<int>(history.pages.size()) - 1 - newestFromTheTop());
}

// Visits the pages shown, each with its top (which may lie above the column for
// a page that is cut), and stops when the visit answers false. At the oldest
// end they are set from the top down, oldest first, so the column never starts
// with empty space; elsewhere from the bottom up, the newest shown last.
template <typename Visit>
void layOut(Visit visit) {
  if (history.pages.empty()) return;
  if (history.scroll >= oldestEndScroll()) {
    const int newest = newestFromTheTop();
    int pageTop = top;
    for (int p = 0; p <= newest; ++p) {
      if (!visit(p, pageTop)) return;
      pageTop += pageHeight(p) + pageGap;
    }
    return;
  }
  int below = bottom;
  for (int p = static_cast<int>(history.pages.size()) - 1 - history.scroll; p >= 0; --p) {
    const int pageTop = below - pageHeight(p);
    if (!visit(p, pageTop)) return;
    below = pageTop - pageGap;
    if (below - fontHeight < top) return;
  }
}

// Each colour byte at 3/8 of its brightness (v / 4 + v / 8, rounded down each),
// so the white text stands out; eight bytes at a time, each byte's shifted-in
// bits masked off.
void darken(const Surface* from, Surface* to) {
  const size_t bytes = static_cast<size_t>(to->stride) * 3 * static_cast<size_t>(to->height);
  const uint8_t* in = from->pixels;
  uint8_t* out = to->pixels;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, in + i, 8);
    word = ((word >> 2) & 0x3F3F3F3F3F3F3F3Full) + ((word >> 3) & 0x1F1F1F1F1F1F1F1Full);
    std::memcpy(out + i, &word, 8);
  }
  for (; i < bytes; ++i) out[i] = static_cast<uint8_t>((in[i] >> 2) + (in[i] >> 3));
}

// The panel's colour over a rectangle that lies inside `to`: one row set pixel
// by pixel, the others copied from it.
void fillPanel(Surface* to, int x, int y, int w, int h) {
  const uint8_t bgr[3] = {panelBlue, panelGreen, panelRed};
  uint8_t* first = pixelAt(to, x, y);
  for (int i = 0; i < w; ++i) std::memcpy(first + 3 * i, bgr, 3);
  for (int row = 1; row < h; ++row) std::memcpy(pixelAt(to, x, y + row), first, static_cast<size_t>(w) * 3);
}

}  // namespace

MessageHistory& messageHistory() { return history; }

void releaseHistorySurface() {
  if (history.canvas) {
    releaseFont(history.canvas);
    destroySurface(history.canvas);
  }
  history.canvas = nullptr;
  history.open = false;
  history.scroll = 0;
}

void resetMessageHistory() {
  releaseHistorySurface();
  history = MessageHistory{};
}

uint64_t addShownPage(bool choices) {
  HistoryPage page;
  page.choices = choices;
  page.serial = history.nextSerial++;
  const int count = choices ? getChoiceCount() : getMessageCount();
  for (int i = 0; i < count; ++i) {
    const char* row = choices ? getChoiceText(i) : getMessageLine(i);
    page.rows.emplace_back(row, strnlen(row, choices ? choiceTextSize : messageRowSize));
  }
  history.pages.push_back(std::move(page));
  if (history.pages.size() > static_cast<size_t>(historyPageLimit)) {
    history.pages.pop_front();
    history.pointed = history.selected = history.marked = -1;
  }
  // An open history keeps showing the same pages when a new one comes in
  // below them (a wait that ran out behind it), unless it showed the newest.
  if (history.open && history.scroll > 0) ++history.scroll;
  history.scroll = std::min(history.scroll, oldestEndScroll());
  return history.pages.back().serial;
}

void dropPagesFrom(uint64_t serial) {
  while (!history.pages.empty() && history.pages.back().serial >= serial) history.pages.pop_back();
  history.scroll = std::min(history.scroll, oldestEndScroll());
  history.pointed = -1;
  history.selected = -1;
  history.marked = -1;
}

void markPickedChoice(int i) {
  if (history.pages.empty() || !history.pages.back().choices) return;
  HistoryPage& page = history.pages.back();
  if (i >= 0 && i < static_cast<int>(page.rows.size())) page.picked = i;
}

void clearHistory() {
  history.pages.clear();
  history.scroll = 0;
  history.pointed = -1;
  history.selected = -1;
  history.marked = -1;
}

void openHistory() {
  if (!history.canvas) {
    history.canvas = createSurface(screenWidth, screenHeight);
    if (!history.canvas) return;
    selectFont(history.canvas, fontHeight);
  }
  history.open = true;
  history.scroll = 0;
}

void closeHistory() {
  history.open = false;
  history.scroll = 0;
  history.pointed = -1;
  history.selected = -1;
  history.marked = -1;
}

bool scrollHistory(int pages) {
  history.selected = -1;
  const int wanted = history.scroll + pages;
  history.scroll = std::clamp(wanted, 0, oldestEndScroll());
  return wanted >= 0;
}

int historyPagesShown() {
  int whole = 0;
  layOut([&](int, int pageTop) {
    if (pageTop >= top) ++whole;
    return pageTop >= top;
  });
  return std::max(whole, 1);
}

int historyPageAt(int x, int y) {
  if (x < left - markGap || x >= left + width) return -1;
  int found = -1;
  layOut([&](int p, int pageTop) {
    const int rows = std::max<int>(1, static_cast<int>(history.pages[static_cast<size_t>(p)].rows.size()));
    if (y >= std::max(pageTop, top) && y < pageTop + rows * fontHeight) found = p;
    return found < 0;
  });
  return found;
}

namespace {

// The oldest and the newest page shown (-1, -1 without pages).
std::pair<int, int> shownPages() {
  int first = -1, last = -1;
  layOut([&](int p, int) {
    first = first < 0 ? p : std::min(first, p);
    last = std::max(last, p);
    return true;
  });
  return {first, last};
}

}  // namespace

void stepHistory(int pages) {
  const auto [first, last] = shownPages();
  if (pages > 0 && history.scroll >= oldestEndScroll()) {
    const int from = history.selected >= 0 ? history.selected : last;
    history.selected = std::max(first, from - 1);
    return;
  }
  if (pages < 0 && history.selected >= 0) {
    ++history.selected;
    if (history.selected >= last) history.selected = -1;
    return;
  }
  history.selected = -1;
  scrollHistory(pages);
}

int historyChosenPage() {
  // A page that came in while the history was open may have pushed the
  // oldest out from under the pointer.
  const int count = static_cast<int>(history.pages.size());
  if (history.pointed >= count) history.pointed = -1;
  if (history.selected >= count) history.selected = -1;
  if (history.pointed >= 0) return history.pointed;
  if (history.selected >= 0) return history.selected;
  return shownPages().second;
}

const Surface* drawHistory(const Surface* picture) {
  Surface* canvas = history.canvas;
  if (!canvas) return nullptr;
  if (picture) darken(picture, canvas);
  else clearBlack(canvas);
  // The panel hides whatever text the picture holds (the box, wherever the
  // game put it), so only the history's rows are read on it.
  fillPanel(canvas, panelX, panelY, panelWidth, panelHeight);
  // In 64 bits: a box from a damaged save may hold any 32-bit values.
  const TextBoxGeometry box = textBoxGeometry();
  const int64_t boxLeft = std::max<int64_t>(box.x, 0), boxTop = std::max<int64_t>(box.y, 0);
  const int64_t boxRight = std::min<int64_t>(int64_t{box.x} + box.width, screenWidth);
  const int64_t boxBottom = std::min<int64_t>(int64_t{box.y} + box.height, screenHeight);
  if (boxRight > boxLeft && boxBottom > boxTop)
    fillPanel(canvas, static_cast<int>(boxLeft), static_cast<int>(boxTop), static_cast<int>(boxRight - boxLeft),
              static_cast<int>(boxBottom - boxTop));
  bool cut = false;
  int topPage = static_cast<int>(history.pages.size());
  layOut([&](int p, int pageTop) {
    const HistoryPage& page = history.pages[static_cast<size_t>(p)];
    for (size_t i = 0; i < page.rows.size(); ++i) {
      const int y = pageTop + fontHeight * static_cast<int>(i);
      if (y < top) continue;
      drawText(canvas, page.rows[i].c_str(), left, y, width);
      if (page.choices && page.picked == static_cast<int>(i))
        blitRop(canvas, canvas, left, y, left, y, width, fontHeight, RasterOp::notSourceErase);
      if (p == history.marked) fillRect(canvas, left - markGap, y, markWidth, fontHeight, 255, 255, 255);
    }
    topPage = std::min(topPage, p);
    cut = cut || pageTop < top;
    return !cut;
  });
  if (cut || topPage > 0) drawText(canvas, olderMark, markX, top, fontHeight * 2);
  if (history.scroll > 0) drawText(canvas, newerMark, markX, bottom - fontHeight, fontHeight * 2);
  return canvas;
}

}  // namespace harlo
