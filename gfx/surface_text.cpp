// Text on surfaces: the surface's font and the one-line text output.
#include "gfx/surface.h"
#include "platform/text/gothic_text.h"

namespace harlo {

void selectFont(Surface* surface, int height) {
  if (!surface) return;
  // A second selection replaces the font made by the first.
  if (surface->font) closeGothicFont(surface->font);
  surface->font = openGothicFont(height);
  surface->fontHeight = height;
}

void releaseFont(Surface* surface) {
  if (!surface) return;
  closeGothicFont(surface->font);
  surface->font = nullptr;
}

void drawText(Surface* surface, const char* text, int left, int top, int width) {
  if (!surface || !surface->font || !text) return;
  const int64_t right = width < 0 ? surface->width : int64_t{left} + width;
  const TextCanvas canvas{surface->pixels, surface->stride, surface->width, surface->height};
  drawGothicLine(surface->font, text, canvas, left, top, right - left);
}

}  // namespace harlo
