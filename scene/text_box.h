#pragma once
// The text box: the rows of the last message block, or while the script offers
// choices the list of choices, drawn into screen over the composed scene on the
// plain or the half-dark copy of the frame; and the reader's input on it.
//
// Rows are 22 pixels apart (screen's font). Rows below the box's bottom edge are
// still drawn and still answer the pointer, up to the thirtieth.
#include "script/scene_state.h"

namespace harlo {

struct Surface;

// One row of the box as drawTextBox draws it: `text` in the band from `top`,
// one font height high and the box's width wide, inverted when `highlighted`.
struct TextBoxRow {
  const char* text;
  int top;
  bool highlighted;
};
// The rows drawTextBox draws now: the choices while the script offers some,
// otherwise the message rows. Their number.
int textBoxRows(TextBoxRow (&rows)[maxRows]);
// What drawTextBox copies under the rows, from its (0, 0): the half-dark copy
// of the frame in a half-dark scene, else the plain one.
const Surface* textBoxBackground();

// Draws the box background and its rows into screen; the highlighted choice's
// row is inverted.
void drawTextBox();
// Acts on one event code: steps the script (Space, Enter, click with no choices),
// moves the highlight (Up, Down, pointer move) or picks a choice (Enter, click).
void handleChoiceInput(int code);
// The row index under the point (rows from the box's top, at most 30), or -1.
int choiceAt(int x, int y);

}  // namespace harlo
