#pragma once
// Sharp text: the text box and the decision-key prompt drawn again at the
// window's scale, for a window that shows the 640 x 480 picture larger.
//
// The picture itself stays exactly the engine's: the host paints it scaled,
// then these pieces over it. Each piece is a part of the picture drawn at the
// scale from the records the engine drew it from: the box's geometry, its
// background, its rows and the highlight; the prompt's strip and text. Pixels
// without text are the background's, each an n x n square as in the scaled
// picture; the text is in the same face at n times its height, at its places
// scaled, blended and inverted as the engine does.
//
// Only what is certain to be as the engine drew it is drawn again. The box: not
// while a transition or a mask runs, not when a row of text lies below the
// box's bottom edge (it is drawn over the scene, which is not kept apart), and only when
// drawing it again at 1x from the records gives exactly what screen holds (so a
// blink over the box, or a scene whose rows changed but is not yet redrawn,
// leaves the picture as it is). The prompt is the window's own drawing, redrawn
// whenever painting draws it. And each piece says what it stands for at 1x, for
// the host to check against the picture it has just painted. Snapshots and the
// headless runner never see the pieces.
#include <cstdint>

namespace harlo {

// A piece in the surface layout (rows bottom-up, blue, green, red; `stride`
// pixels a buffer row) that goes at (x, y) of the picture scaled by the scale
// asked for.
struct SharpTextPiece {
  const uint8_t* pixels;
  int stride;
  int width;
  int height;
  int x;
  int y;
  uint64_t generation;  // another value whenever the pixels change
  // What the piece stands for at 1x, in the same layout: the picture's pixels
  // from (shownX, shownY), shownWidth x shownHeight. The host draws the piece
  // only over a picture that shows exactly these there, so a layer that paints
  // something else over the picture (the message history, a hidden box) is
  // never covered.
  const uint8_t* shownPixels;
  int shownStride;
  int shownX;
  int shownY;
  int shownWidth;
  int shownHeight;
};
constexpr int maxSharpTextPieces = 2;
// The largest scale the pieces are drawn at (the font's cell stays below its
// limit and a piece below 64 MB).
constexpr int largestSharpTextScale = 8;

// The pieces over the picture as windowPaint painted it last, at `scale` (2 to
// largestSharpTextScale; none otherwise), in painting order. They stay valid
// until the next call or releaseSharpText.
int sharpTextPieces(int scale, SharpTextPiece (&pieces)[maxSharpTextPieces]);
// Frees what the pieces were drawn in.
void releaseSharpText();

}  // namespace harlo
