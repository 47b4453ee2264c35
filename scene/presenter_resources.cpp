#include "scene/presenter_resources.h"

#include "script/scene_state.h"

namespace harlo {
namespace {

PresenterResources resources{};
PresenterState state{0, 0, 0, 0, 0, -1};

}  // namespace

TextBoxGeometry textBoxGeometry() { return {getTextBox(0), getTextBox(1), getTextBox(2), getTextBox(3)}; }

PresenterResources& presenterResources() { return resources; }
PresenterState& presenterState() { return state; }

void resetPresenterState() { state = PresenterState{0, 0, 0, 0, 0, -1}; }

}  // namespace harlo
