#include "shell/sharp_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gfx/pixel_address.h"
#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "scene/presenter_resources.h"
#include "scene/text_box.h"
#include "script/scene_state.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

// One piece at one scale and what it was drawn from.
struct ScaledPiece {
  Surface* surface = nullptr;
  std::string drawnFrom;
  uint64_t generation = 0;
};

struct SharpText {
  Surface* check = nullptr;        // the box drawn again at 1x
  Surface* promptCheck = nullptr;  // the prompt at 1x
  ScaledPiece box;
  ScaledPiece prompt;
  uint64_t generations = 0;
};
SharpText sharp;

// A rectangle of screen.
struct Area {
  int x, y, width, height;
};

// A surface goes with its font, which destroySurface leaves alone.
void dropSurface(Surface*& surface) {
  releaseFont(surface);
  destroySurface(surface);
  surface = nullptr;
}

// `surface` at the size and font height asked for, made anew when it differs.
Surface* surfaceOf(Surface*& surface, int width, int height, int textHeight) {
  if (surface && surface->width == width && surface->height == height && surface->fontHeight == textHeight)
    return surface;
  dropSurface(surface);
  surface = createSurface(width, height);
  if (surface) selectFont(surface, textHeight);
  if (surface && !surface->font) dropSurface(surface);
  return surface;
}

// `target` from `source`'s (sx, sy) width x height, each pixel a scale x scale
// square; the caller has checked both rectangles lie inside.
void scaleUp(Surface* target, const Surface* source, int sx, int sy, int width, int height, int scale) {
  const size_t rowBytes = static_cast<size_t>(width) * scale * 3;
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = pixelAt(source, sx, sy + y);
    uint8_t* first = pixelAt(target, 0, y * scale);
    uint8_t* to = first;
    for (int x = 0; x < width; ++x, from += 3)
      for (int k = 0; k < scale; ++k, to += 3) std::memcpy(to, from, 3);
    for (int k = 1; k < scale; ++k) std::memcpy(pixelAt(target, 0, y * scale + k), first, rowBytes);
  }
}

// The part `area` of the box, drawn into `target` at `scale` as drawTextBox
// draws it into screen: the background, each row's text, the highlight's
// inversion.
void drawBoxPart(Surface* target, const Area& area, const TextBoxRow* rows, int count, int scale) {
  const auto [x, y, width, height] = textBoxGeometry();
  scaleUp(target, textBoxBackground(), area.x - x, area.y - y, area.width, area.height, scale);
  const int left = (x - area.x) * scale;
  for (int i = 0; i < count; ++i) {
    const int top = (rows[i].top - area.y) * scale;
    drawText(target, rows[i].text, left, top, width * scale);
    if (rows[i].highlighted)
      blitRop(target, target, left, top, left, top, width * scale, fontHeight * scale, RasterOp::notSourceErase);
  }
}

bool sameArea(const Surface* a, const Surface* screen, const Area& area) {
  const size_t rowBytes = static_cast<size_t>(area.width) * 3;
  for (int y = 0; y < area.height; ++y)
    if (std::memcmp(pixelAt(a, 0, y), pixelAt(screen, area.x, area.y + y), rowBytes) != 0) return false;
  return true;
}

// The part of screen the box covers, when the box in screen is as drawTextBox
// drew it from the records now, with every row inside the box; false otherwise.
bool boxAsDrawn(Area& area, TextBoxRow (&rows)[maxRows], int& count) {
  const Surface* screen = presenterResources().screen;
  const Surface* background = textBoxBackground();
  if (!screen || !background || transitionBusy() || getSlot(slotMask) != 0) return false;
  const auto [x, y, width, height] = textBoxGeometry();
  // In 64 bits: a box from a damaged save may hold any 32-bit values.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + width, screen->width);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height, screen->height);
  if (right <= left || bottom <= top) return false;
  // The background must lie under the whole part; a box reaching far off the
  // screen keeps its own pixels as the scale draws them.
  // (So the box starts at most a screen's size left of or above the screen.)
  if (left - x + (right - left) > background->width || top - y + (bottom - top) > background->height) return false;
  // The rows' width times the scale stays far inside an int.
  if (width > 4 * screenWidth) return false;
  // A row without text draws nothing, wherever it lies: the message's last row
  // (the one its closing "." ends) is empty and often falls below a box made
  // to hold the text exactly.
  const int all = textBoxRows(rows);
  count = 0;
  for (int i = 0; i < all; ++i)
    if (rows[i].highlighted || (rows[i].text && rows[i].text[0] != '\0')) rows[count++] = rows[i];
  for (int i = 0; i < count; ++i)
    if (int64_t{rows[i].top} + fontHeight > int64_t{y} + height) return false;
  area = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
  Surface* check = surfaceOf(sharp.check, area.width, area.height, fontHeight);
  if (!check) return false;
  drawBoxPart(check, area, rows, count, 1);
  return sameArea(check, screen, area);
}

void appendNumber(std::string& key, int64_t value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); }

// The prompt's strip as painting draws it into screen, from the strip's (0, 0)
// of `target`, at `scale`.
void drawPrompt(Surface* target, int scale) {
  clearBlack(target);
  drawText(target, promptText, (promptTextX - promptX) * scale, (promptTextY - promptY) * scale,
           promptTextWidth * scale);
}

// `piece` at (x, y) of the scaled picture, standing for `shown` at 1x from (shownX, shownY).
SharpTextPiece pieceOf(const ScaledPiece& piece, int x, int y, const Surface* shown, int shownX, int shownY) {
  const Surface* s = piece.surface;
  return {s->pixels,     s->stride,     s->width, s->height, x,      y,           piece.generation,
          shown->pixels, shown->stride, shownX,   shownY,    shown->width, shown->height};
}

// Draws `piece` again unless it was drawn from `drawnFrom` already.
template <typename Draw>
bool redraw(ScaledPiece& piece, std::string drawnFrom, int width, int height, int textHeight, Draw draw) {
  if (piece.surface && piece.drawnFrom == drawnFrom) return true;
  piece.drawnFrom.clear();
  if (!surfaceOf(piece.surface, width, height, textHeight)) return false;
  draw(piece.surface);
  piece.drawnFrom = std::move(drawnFrom);
  piece.generation = ++sharp.generations;
  return true;
}

}  // namespace

int sharpTextPieces(int scale, SharpTextPiece (&pieces)[maxSharpTextPieces]) {
  if (scale < 2 || scale > largestSharpTextScale) return 0;
  int count = 0;
  Area area{};
  TextBoxRow rows[maxRows];
  int rowCount = 0;
  if (boxAsDrawn(area, rows, rowCount)) {
    // What the piece is drawn from: the scale, the box and its rows, and the
    // part of screen they gave at 1x (which holds the background's pixels).
    const auto [x, y, width, height] = textBoxGeometry();
    std::string drawnFrom;
    for (int64_t value : {int64_t{scale}, int64_t{area.x}, int64_t{area.y}, int64_t{area.width},
                          int64_t{area.height}, int64_t{x}, int64_t{y}, int64_t{width}})
      appendNumber(drawnFrom, value);
    for (int i = 0; i < rowCount; ++i) {
      appendNumber(drawnFrom, rows[i].top * 2 + (rows[i].highlighted ? 1 : 0));
      drawnFrom.append(rows[i].text ? rows[i].text : "").push_back('\0');
    }
    const size_t rowBytes = static_cast<size_t>(area.width) * 3;
    for (int row = 0; row < area.height; ++row)
      drawnFrom.append(reinterpret_cast<const char*>(pixelAt(sharp.check, 0, row)), rowBytes);
    if (redraw(sharp.box, std::move(drawnFrom), area.width * scale, area.height * scale, fontHeight * scale,
               [&](Surface* target) { drawBoxPart(target, area, rows, rowCount, scale); }))
      pieces[count++] = pieceOf(sharp.box, area.x * scale, area.y * scale, sharp.check, area.x, area.y);
  }
  if (promptPainted()) {
    if (!sharp.promptCheck && surfaceOf(sharp.promptCheck, promptWidth, promptHeight, fontHeight))
      drawPrompt(sharp.promptCheck, 1);
    std::string drawnFrom;
    appendNumber(drawnFrom, scale);
    if (sharp.promptCheck &&
        redraw(sharp.prompt, std::move(drawnFrom), promptWidth * scale, promptHeight * scale, fontHeight * scale,
               [&](Surface* target) { drawPrompt(target, scale); }))
      pieces[count++] = pieceOf(sharp.prompt, promptX * scale, promptY * scale, sharp.promptCheck, promptX, promptY);
  }
  return count;
}

void releaseSharpText() {
  for (Surface** surface : {&sharp.check, &sharp.promptCheck, &sharp.box.surface, &sharp.prompt.surface})
    dropSurface(*surface);
  sharp = SharpText{};
}

}  // namespace harlo
