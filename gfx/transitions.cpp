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

// Copies one position from the source; positions outside either surface are
// skipped (outside the source there is no colour to copy).
void copyPosition(int x, int y) {
  const int red = getPixel(engine.source, x, y, 'r');
  if (red < 0) return;
  setPixel(engine.destination, x, y, red, getPixel(engine.source, x, y, 'g'), getPixel(engine.source, x, y, 'b'));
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

void lineStep(int c) {
  const int64_t n = kTimings[2].steps;
  const int64_t height = engine.regionHeight;
  const int64_t band = (height / (n + 1)) / 2 + 1;
  const int64_t first = engine.top + (height * c) / (n + 1);
  const int64_t second = engine.top + ((n - c) * height) / (n + 1) + band;
  for (int64_t start : {first, second}) {
    for (int64_t y = start; y < start + band; ++y) {
      if (y < 0 || y >= engine.destination->height) continue;
      for (int64_t x = engine.left; x < int64_t{engine.left} + engine.regionWidth; ++x)
        copyPosition(static_cast<int>(x), static_cast<int>(y));
    }
  }
}

// Copies (x, top + p), (x, top + p + 16), ... while the row lies in the region.
void copyColumnClass(int x, int p) {
  const int64_t bottom = int64_t{engine.top} + engine.regionHeight;
  for (int64_t y = int64_t{engine.top} + p; y < bottom; y += 16) copyPosition(x, static_cast<int>(y));
}

void blockStep(int c) {
  for (int64_t x = engine.left; x < int64_t{engine.left} + engine.regionWidth; ++x)
    copyColumnClass(static_cast<int>(x), (x / 4) % 2 == 0 ? c : 16 - c);
}

void microStep(int c) {
  const int64_t right = int64_t{engine.left} + engine.regionWidth;
  for (int64_t y = engine.top; y < int64_t{engine.top} + engine.regionHeight; ++y) {
    const int p = y % 2 == 0 ? c : 10 - c;
    for (int64_t x = int64_t{engine.left} + p; x < right; x += 10)
      copyPosition(static_cast<int>(x), static_cast<int>(y));
  }
}

void slantStep(int c) {
  for (int64_t x = engine.left; x < int64_t{engine.left} + engine.regionWidth; ++x) {
    int p = static_cast<int>(x % 16) + c;
    if (p >= 16) p -= 16;
    copyColumnClass(static_cast<int>(x), p);
  }
}

// Start row of each column class (x mod 16) at step c: a sign and an offset,
// p = offset + sign x c.
constexpr int kSleetSign[16] = {1, -1, 1, 1, -1, 1, -1, 1, -1, -1, 1, -1, 1, -1, -1, 1};
constexpr int kSleetOffset[16] = {1, 5, 10, 3, 14, 4, 9, 6, 15, 8, 13, 7, 11, 2, 12, 0};

void sleetStep(int c) {
  for (int64_t x = engine.left; x < int64_t{engine.left} + engine.regionWidth; ++x) {
    const int column = static_cast<int>(x % 16);
    int p = kSleetOffset[column] + kSleetSign[column] * c;
    if (p >= 16) p -= 16;
    if (p < 0) p += 16;
    copyColumnClass(static_cast<int>(x), p);
  }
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

int stepTransition() {
  if (engine.busy == 0) return 0;
  if (engine.counter > engine.steps) {
    finishTransition();
    return 0;
  }
  const int c = engine.counter;
  switch (engine.kind) {
    case 1: alphaStep(c); break;
    case 2: lineStep(c); break;
    case 3: blockStep(c); break;
    case 4: microStep(c); break;
    case 5: slantStep(c); break;
    case 6: sleetStep(c); break;
    default: finishTransition(); return 0;
  }
  ++engine.counter;
  return 1;
}

int finishTransition() {
  if (engine.busy == 0) return 0;
  blit(engine.destination, engine.source, engine.left, engine.top, engine.left, engine.top, engine.regionWidth,
       engine.regionHeight);
  engine.counter = 0;
  mainWindow()->killTimer(kTransitionTimer);
  engine.busy = 0;
  return 1;
}

int transitionBusy() { return engine.busy; }

}  // namespace harlo
