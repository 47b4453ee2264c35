/*
 * Keeps the one resources record and the one state record as file-local objects and hands out
 * references, so what one caller changes the others see.
 */
#include "scene/presenter_resources.h"

#include "script/scene_state.h"

namespace harlo {
namespace {

PresenterResources resources{};
PresenterState state{0, 0, 0, 0, 0, -1};

}  // namespace

TextBoxGeometry textBoxGeometry() {
  using enum TextBoxField;
  return {getTextBox(x), getTextBox(y), getTextBox(width), getTextBox(height)};
}

PresenterResources& presenterResources() { return resources; }
PresenterState& presenterState() { return state; }

void resetPresenterState() { state = PresenterState{0, 0, 0, 0, 0, -1}; }

}  // namespace harlo
