/*
 * Lays out, draws and hit-tests the text box on one row grid: row i starts at the box's top plus i
 * times fontHeight. Drawing and pointer input share that grid and the highlight in the presenter
 * state, so the row under the pointer is the row drawn there. A pick or a plain advance steps the
 * script.
 */
#include "scene/text_box.h"

#include <algorithm>
#include <cstdint>

#include "gfx/surface.h"
#include "platform/core/main_window.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"
#include "script/stepper.h"
#include "input/event_latch.h"

namespace harlo {
namespace {

// The choice is recorded before the script steps on. The highlight is reset last, so the next list
// starts with no row marked.
void pickChoice(int i) {
  chooseChoice(i);
  mainWindow()->killTimer(waitTimer);
  stepScript();
  presenterState().highlight = -1;
}

}  // namespace

int textBoxRows(TextBoxRow (&rows)[maxRows]) {
  const int y = getTextBox(TextBoxField::y);
  // The lists hold at most maxRows (the stepper and the save slots keep them so).
  const int choices = std::min(getChoiceCount(), maxRows);
  if (choices > 0) {
    for (int i = 0; i < choices; ++i) rows[i] = {getChoiceText(i), y + fontHeight * i, i == presenterState().highlight};
    return choices;
  }
  const int count = std::clamp(getMessageCount(), 0, maxRows);
  for (int i = 0; i < count; ++i) rows[i] = {getMessageLine(i), y + fontHeight * i, false};
  return count;
}

const Surface* textBoxBackground() {
  const PresenterResources& r = presenterResources();
  // Without a dark copy the plain one serves, so old text is still covered.
  return getSlot(slotTrans) == 1 && r.boxdark ? r.boxdark : r.boxplain;
}

void drawTextBox() {
  PresenterResources& r = presenterResources();
  const auto [x, y, width, height] = textBoxGeometry();
  blit(r.screen, textBoxBackground(), x, y, 0, 0, width, height);
  TextBoxRow rows[maxRows];
  const int count = textBoxRows(rows);
  for (int i = 0; i < count; ++i) {
    drawText(r.screen, rows[i].text, x, rows[i].top, width);
    if (rows[i].highlighted)
      blitRop(r.screen, r.screen, x, rows[i].top, x, rows[i].top, width, fontHeight, RasterOp::notSourceErase);
  }
}

void handleChoiceInput(int code) {
  const int n = getChoiceCount();
  if (n <= 0) {
    if (code == eventSpace || code == eventEnter || code == eventClick) {
      stepScript();
      // Stops only the old wait: one asked for by this step is still a slot value, and updateScene
      // starts its timer later.
      mainWindow()->killTimer(waitTimer);
    }
    return;
  }
  int32_t& highlight = presenterState().highlight;
  switch (code) {
    case eventUp:
      // Wraps at both ends. From -1, Up gives the last row and Down gives row 0.
      highlight = highlight - 1 < 0 ? n - 1 : highlight - 1;
      break;
    case eventDown:
      highlight = highlight + 1 >= n ? 0 : highlight + 1;
      break;
    case eventEnter:
      if (highlight >= 0 && highlight < n) pickChoice(highlight);
      break;
    case eventClick: {
      const int i = choiceAt(eventX(), eventY());
      if (i >= 0 && i < n) pickChoice(i);
      break;
    }
    case eventPointerMove: {
      const int i = choiceAt(eventX(), eventY());
      // Off the list the last highlight stays, since choiceAt can also return a row beyond the n
      // choices.
      if (i != -1 && i < n) highlight = i;
      break;
    }
    default:
      break;
  }
}

int choiceAt(int x, int y) {
  // In 64 bits: bx + bw must not wrap for any box a save file could hold.
  const int64_t bx = getTextBox(TextBoxField::x);
  const int64_t by = getTextBox(TextBoxField::y);
  const int64_t bw = getTextBox(TextBoxField::width);
  if (x < bx || x > bx + bw) return -1;
  // Tested before the division, which rounds towards zero and would put a point just above the box
  // in row 0.
  if (y < by) return -1;
  // With the top at 320, y = 365 gives 45 / 22 = row 2.
  const int64_t row = (y - by) / fontHeight;
  return row >= maxRows ? -1 : static_cast<int>(row);
}

}  // namespace harlo
