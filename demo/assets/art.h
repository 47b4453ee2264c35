#pragma once
// The demo's pictures, drawn by code: the frame, the backgrounds, the two
// characters (with their closed-eye wink pictures) and their face portraits.
#include <string>
#include <vector>

#include "raster.h"

namespace harlo::demo {

enum class Who { mio, sora };
enum class Expression { normal, smile, sad };

struct Eyes {
  bool leftClosed = false;   // the eye on the picture's left
  bool rightClosed = false;  // the eye on the picture's right
};

// The transparent key of every character picture (its top-left pixel).
constexpr Rgb8 characterKey{255, 0, 255};

// 640 x 480: the frame around the scene, the face window and the text box.
Picture drawFrame();
// 640 x 300 backgrounds, by name; see backgroundNames().
Picture drawBackground(const std::string& name);
const std::vector<std::string>& backgroundNames();
// 320 x 300, keyed with characterKey.
Picture drawCharacter(Who who, Expression expression, Eyes eyes = {});
// 130 x 150 portrait, opaque.
Picture drawFace(Who who, Expression expression);

// Draws the character into a canvas through a painter's transform (shared by the
// full picture and the portrait).
class Painter;
void paintCharacter(Painter& painter, Who who, Expression expression, Eyes eyes);

}  // namespace harlo::demo
