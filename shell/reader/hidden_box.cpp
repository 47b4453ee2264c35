#include "shell/reader/hidden_box.h"

#include <algorithm>

#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "scene/layer_composition.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"

namespace harlo {
namespace {

HiddenBox box;

void release(Surface*& surface) {
  destroySurface(surface);
  surface = nullptr;
}

}  // namespace

HiddenBox& hiddenBox() { return box; }

void resetHiddenBox() {
  release(box.picture);
  release(box.scene);
  box = HiddenBox{};
}

void hideBox() {
  if (!box.picture) box.picture = createSurface(screenWidth, screenHeight);
  if (!box.scene) box.scene = createSurface(screenWidth, screenHeight);
  box.hidden = box.picture && box.scene;
}

void showBox() { box.hidden = false; }

const Surface* drawHiddenBox() {
  const Surface* screen = presenterResources().screen;
  if (!box.picture || !box.scene || !screen) return nullptr;
  blit(box.picture, screen, 0, 0, 0, 0, screenWidth, screenHeight);
  // The box is in screen only between the updates that drew it; while a
  // transition runs or a new scene waits for its first update, screen shows
  // no box of the current scene.
  const int rows = getMessageCount();
  if (rows == 0 || transitionBusy() || getSlot(slotRefresh) == 1 || getSlot(slotFade) != 0) return box.picture;
  // The box's background and its rows, which are drawn below its bottom edge
  // when there are more than fit.
  const auto [x, y, width, height] = textBoxGeometry();
  const int shownRows = getChoiceCount() > 0 ? getChoiceCount() : rows;
  const int64_t textHeight = std::max<int64_t>(height, int64_t{shownRows} * fontHeight);
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + width, screenWidth);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + textHeight, screenHeight);
  if (right <= left || bottom <= top) return box.picture;
  composeSceneCopy(box.scene);
  blit(box.picture, box.scene, static_cast<int>(left), static_cast<int>(top), static_cast<int>(left),
       static_cast<int>(top), static_cast<int>(right - left), static_cast<int>(bottom - top));
  return box.picture;
}

}  // namespace harlo
