#pragma once
// The hidden text box: the scene as the game composed it before its text,
// shown until the next key or click. The picture is screen with the text's
// area put back from a copy of the whole scene (scene/layer_composition.h),
// so the engine's screen, its layers and its state are never touched, and the
// prompt, which is only ever painted over screen, is left out as well.
#include <cstdint>

namespace harlo {

struct Surface;

struct HiddenBox {
  bool hidden = false;
  Surface* picture = nullptr;  // what is painted while hidden
  Surface* scene = nullptr;    // the copy of the scene
};

HiddenBox& hiddenBox();
// Shown again, surfaces released.
void resetHiddenBox();

void hideBox();
void showBox();
// The picture without the box, as of now; nullptr when it cannot be made.
const Surface* drawHiddenBox();

}  // namespace harlo
