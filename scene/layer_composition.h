#pragma once
// Layer composition: the pictures of the slots the script marked dirty are
// loaded into their layers, and the changed layers (or the mask colour) are
// drawn into a target, `screen` or `stage`, which keeps everything else it held.
//
// Drawing order: frame (640 x 480), back (upper 640 x 300), left and right
// character (keyed halves of charlayer), face (130 x 150 at (16, 316)). The text
// box and the blink overlays are drawn over the result by their own files.
// Nothing is drawn from or into a surface that does not exist: without boxdark
// the dark text-box background is not built, and without a face's cell (no
// such member, or no memory for it) the face rectangle shows the frame.
namespace harlo {

struct Surface;

// Draws the picture named by `slot` from "ga" into `layer` at (x, y). True when
// its member opened (whether or not it was a bitmap).
bool loadPicture(Surface* layer, int slot, int x, int y);
// Brings the pictures of the dirty frame, back, character and wink slots into
// their layers and starts or stops the blink clocks.
void loadLayers();
// Draws what changed, or the mask colour, into `target`.
void composeScene(Surface* target);
// The whole scene as the layers hold it now, every layer drawn (or the mask's
// colour), with the closed eyes of a character in the middle of a blink: what
// screen shows where the text box does not cover it. Changes no state of the
// engine: no dirty flag, no paint mode, no box background.
void composeSceneCopy(Surface* target);
// Copies the frame's text-box area into boxplain and a half-bright copy into
// boxdark, both at their top-left corner.
void buildBoxBackgrounds();

}  // namespace harlo
