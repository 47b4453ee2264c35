#pragma once
// The page's canvas: what the window procedure and the reading layer paint,
// kept as 640 x 480 RGBA rows top-down (the canvas's own layout) and put on
// the page's <canvas> whole at each paint.
#include <cstdint>

namespace harlo {

// Paints the picture as the window would show it now (readerPaint) and puts
// it on the page.
void paintWebCanvas();
// The RGBA pixels last painted (640 x 480 x 4 bytes).
const uint8_t* webCanvasPixels();

}  // namespace harlo
