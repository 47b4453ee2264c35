// Text on surfaces: the surface's font and the one-line text output.
#include "gfx/surface.h"

namespace harlo {

void selectFont(Surface* surface, int height) {
  if (!surface) return;
  surface->fontHeight = height;
}

void releaseFont(Surface* surface) {
  if (!surface) return;
  surface->font = surface->previousFont;
}

void drawText(Surface*, const char*, int, int, int) {}

}  // namespace harlo
