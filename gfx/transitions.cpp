#include "gfx/transitions.h"

#include <algorithm>
#include <cstring>

#include "gfx/pixel_address.h"
#include "gfx/pixel_rows.h"
#include "gfx/surface.h"
#include "platform/core/main_window.h"

namespace harlo {
namespace {

constexpr int kTransitionTimer = transitionTimer;

struct KindTiming {
  int32_t steps;      // last step number that runs an effect
  uint32_t interval;  // timer 1, in milliseconds
};

constexpr KindTiming kTimings[7] = {
    {-1, 1},   // off
    {4, 20},   // alpha
    {20, 40},  // line
    {16, 50},  // block
    {10, 80},  // micro
    {16, 50},  // slant
    {16, 50},  // sleet
};

TransitionEngine engine;

// Where a step may copy: only positions inside both surfaces (outside the
// source there is no colour to copy, outside the destination nowhere to put
// it). The columns are also cut to the region; the rows are not, since each
// kind counts them from the region in its own way. In 64 bits, since the
// region's fields may hold anything.
struct Bounds {
  int64_t left, right;  // columns [left, right): the region's, inside both surfaces
  int64_t height;       // rows [0, height) lie inside both surfaces
  int64_t regionLeft, regionTop, regionBottom;
};

Bounds bounds() {
  const int64_t width = std::min(engine.source->width, engine.destination->width);
  return {std::max<int64_t>(engine.left, 0),
          std::min(int64_t{engine.left} + engine.regionWidth, width),
          std::min(engine.source->height, engine.destination->height),
          engine.left,
          engine.top,
          int64_t{engine.top} + engine.regionHeight};
}

// Copies the pixels [x0, x1) of row y from the source as one run of bytes
// (memmove: a test may hand the same surface as both).
void copyRun(int64_t y, int64_t x0, int64_t x1) {
  if (x1 <= x0) return;
  std::memmove(pixelAt(engine.destination, static_cast<int>(x0), static_cast<int>(y)),
              pixelAt(engine.source, static_cast<int>(x0), static_cast<int>(y)), static_cast<size_t>(x1 - x0) * 3);
}

// Copies the pixels x0, x0 + every, x0 + 2 x every ... below x1 of row y.
void copyEvery(int64_t y, int64_t x0, int64_t x1, int64_t every) {
  if (x1 <= x0) return;
  uint8_t* to = pixelAt(engine.destination, static_cast<int>(x0), static_cast<int>(y));
  const uint8_t* from = pixelAt(engine.source, static_cast<int>(x0), static_cast<int>(y));
  const size_t step = static_cast<size_t>(every) * 3;
  for (int64_t count = (x1 - x0 + every - 1) / every; count > 0; --count, to += step, from += step)
    std::memcpy(to, from, 3);
}

// The first of start, start + every, ... that is at least `least`.
int64_t firstFrom(int64_t start, int64_t every, int64_t least) {
  return start >= least ? start : start + (least - start + every - 1) / every * every;
}

// Rows regionTop + p, regionTop + p + 16, ... above the region's bottom edge,
// those inside both surfaces: row(y) for each.
template <typename Row>
void everySixteenthRow(const Bounds& b, int64_t p, Row row) {
  const int64_t end = std::min(b.height, b.regionBottom);
  for (int64_t y = firstFrom(b.regionTop + p, 16, 0); y < end; y += 16) row(y);
}

// One alpha step: every byte of the region becomes (destination x k + source) / (k + 1).
void alphaStep(int c) {
  const uint32_t k = static_cast<uint32_t>(kTimings[1].steps - c);
  Surface* to = engine.destination;
  const Surface* from = engine.source;
  // The region lies inside both surfaces by construction; the clip keeps that
  // true whatever the fields hold.
  const int64_t x0 = std::max<int64_t>(engine.left, 0);
  const int64_t y0 = std::max<int64_t>(engine.top, 0);
  const int64_t x1 = std::min<int64_t>({int64_t{engine.left} + engine.regionWidth, to->width, from->width});
  const int64_t y1 = std::min<int64_t>({int64_t{engine.top} + engine.regionHeight, to->height, from->height});
  if (x1 <= x0 || y1 <= y0) return;
  const size_t bytes = static_cast<size_t>(x1 - x0) * 3;
  for (int64_t y = y0; y < y1; ++y)
    blendRowTowards(pixelAt(to, static_cast<int>(x0), static_cast<int>(y)),
                    pixelAt(from, static_cast<int>(x0), static_cast<int>(y)), bytes, k);
}

// Two bands of whole rows. They are not cut at the region's bottom edge, only
// at the surfaces'.
void lineStep(int c) {
  const Bounds b = bounds();
  const int64_t n = kTimings[2].steps;
  const int64_t height = engine.regionHeight;
  const int64_t band = (height / (n + 1)) / 2 + 1;
  const int64_t first = engine.top + (height * c) / (n + 1);
  const int64_t second = engine.top + ((n - c) * height) / (n + 1) + band;
  for (int64_t start : {first, second})
    for (int64_t y = std::max<int64_t>(start, 0); y < start + band && y < b.height; ++y) copyRun(y, b.left, b.right);
}

// Columns in groups of four: the groups x / 4 even take the row class c, the odd
// ones 16 - c, so a row of a class holds runs of four pixels, eight apart.
void blockStep(int c) {
  const Bounds b = bounds();
  for (int64_t parity = 0; parity < 2; ++parity) {
    const int64_t firstGroup = b.left / 4 + ((b.left / 4) % 2 != parity ? 1 : 0);
    everySixteenthRow(b, parity == 0 ? c : 16 - c, [&](int64_t y) {
      uint8_t* to = pixelAt(engine.destination, 0, static_cast<int>(y));
      const uint8_t* from = pixelAt(engine.source, 0, static_cast<int>(y));
      for (int64_t x = firstGroup * 4; x < b.right; x += 8) {
        if (x >= b.left && x + 4 <= b.right) std::memcpy(to + x * 3, from + x * 3, 12);  // a whole group
        else copyRun(y, std::max(x, b.left), std::min(x + 4, b.right));
      }
    });
  }
}

// Every tenth column from the region's left, even and odd rows running in
// opposite directions.
void microStep(int c) {
  const Bounds b = bounds();
  const int64_t end = std::min(b.height, b.regionBottom);
  for (int64_t y = std::max<int64_t>(b.regionTop, 0); y < end; ++y)
    copyEvery(y, firstFrom(b.regionLeft + (y % 2 == 0 ? c : 10 - c), 10, 0), b.right, 10);
}

// Each column class x mod 16 copies every 16th row from its start row p: for
// each class, the rows of its start, and in each row every 16th pixel.
template <typename StartRow>
void columnClassStep(StartRow startRow) {
  const Bounds b = bounds();
  for (int column = 0; column < 16; ++column)
    everySixteenthRow(b, startRow(column),
                      [&](int64_t y) { copyEvery(y, firstFrom(column, 16, b.left), b.right, 16); });
}

void slantStep(int c) {
  columnClassStep([c](int column) {
    int p = column + c;
    if (p >= 16) p -= 16;
    return p;
  });
}

// Start row of each column class (x mod 16) at step c: a sign and an offset,
// p = offset + sign x c.
constexpr int kSleetSign[16] = {1, -1, 1, 1, -1, 1, -1, 1, -1, -1, 1, -1, 1, -1, -1, 1};
constexpr int kSleetOffset[16] = {1, 5, 10, 3, 14, 4, 9, 6, 15, 8, 13, 7, 11, 2, 12, 0};

void sleetStep(int c) {
  columnClassStep([c](int column) {
    int p = kSleetOffset[column] + kSleetSign[column] * c;
    if (p >= 16) p -= 16;
    if (p < 0) p += 16;
    return p;
  });
}

}  // namespace

TransitionEngine& transitionEngine() { return engine; }

void resetTransitionEngine() { engine = TransitionEngine{}; }

void startTransition(const Surface* source, Surface* destination, int kind) {
  if (!source || !destination) return;
  // Only the script's seven kinds exist; anything else runs as "off".
  const uint32_t known = kind >= 0 && kind <= 6 ? static_cast<uint32_t>(kind) : 0;
  engine.source = source;
  engine.destination = destination;
  engine.regionWidth = std::min(source->width, destination->width);
  engine.regionHeight = std::min(source->height, destination->height);
  engine.left = 0;
  engine.top = 0;
  engine.counter = 0;
  engine.busy = 1;
  engine.kind = known;
  engine.steps = kTimings[known].steps;
  mainWindow()->setTimer(kTransitionTimer, kTimings[known].interval);
}

void setTransitionRegion(int x, int y, int w, int h) {
  if (engine.busy != 1) return;
  const int sw = std::min(engine.source->width, engine.destination->width);
  const int sh = std::min(engine.source->height, engine.destination->height);
  if (x >= 0 && x < sw) engine.left = x;
  if (y >= 0 && y < sh) engine.top = y;
  if (w > 0 && int64_t{engine.left} + w < sw) engine.regionWidth = w;
  else if (w < 0) engine.regionWidth = 0;
  if (h > 0 && int64_t{engine.top} + h < sh) engine.regionHeight = h;
  else if (h < 0) engine.regionHeight = 0;
}

bool stepTransition() {
  if (engine.busy == 0) return false;
  if (engine.counter > engine.steps) {
    finishTransition();
    return false;
  }
  const int c = engine.counter;
  switch (engine.kind) {
    case 1: alphaStep(c); break;
    case 2: lineStep(c); break;
    case 3: blockStep(c); break;
    case 4: microStep(c); break;
    case 5: slantStep(c); break;
    case 6: sleetStep(c); break;
    default: finishTransition(); return false;
  }
  ++engine.counter;
  return true;
}

bool finishTransition() {
  if (engine.busy == 0) return false;
  blit(engine.destination, engine.source, engine.left, engine.top, engine.left, engine.top, engine.regionWidth,
       engine.regionHeight);
  engine.counter = 0;
  mainWindow()->killTimer(kTransitionTimer);
  engine.busy = 0;
  return true;
}

bool transitionBusy() { return engine.busy != 0; }

}  // namespace harlo
