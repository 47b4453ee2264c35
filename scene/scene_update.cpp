/*
 * Takes one event code through a fixed order of stages: input, layers, picture, script step,
 * sound, wait timer, title. Stages pass work on through slots, and the refresh, fade, resume, wait
 * and title requests are cleared once acted on so that they fire once. A started transition
 * reaches into the next update through fadeguard and paintmode.
 */
#include "scene/scene_update.h"

#include <cstdio>

#include "gfx/transitions.h"
#include "platform/core/main_window.h"
#include "scene/blink.h"
#include "scene/game_driver.h"
#include "scene/layer_composition.h"
#include "scene/presenter_resources.h"
#include "scene/text_box.h"
#include "script/scene_state.h"
#include "script/stepper.h"
#include "input/event_latch.h"
#include "sound/sound_dispatch.h"

namespace harlo {
namespace {

void beginTransition() {
  PresenterResources& r = presenterResources();
  composeScene(r.stage);
  startTransition(r.stage, r.screen, getSlot(slotMixkind));
}

void guardTransition() {
  PresenterState& p = presenterState();
  p.fadeguard = 1;
  p.paintmode = 3;
}

// Refresh goes first when a fade is set too: only the refresh slot is cleared, so the fade stays
// for a later update.
void showPicture() {
  PresenterResources& r = presenterResources();
  if (getSlot(slotRefresh) == 1 || getSlot(slotFade) == 1) {
    beginTransition();
    clearSlot(getSlot(slotRefresh) == 1 ? slotRefresh : slotFade);
    guardTransition();
    takeEvent();
  } else if (getSlot(slotFade) == 2) {
    beginTransition();
    setTransitionRegion(0, 0, screenWidth, upperHeight);
    clearSlot(slotFade);
    guardTransition();
  } else {
    composeScene(r.screen);
    if (getMessageCount() != 0) drawTextBox();
    if (getSlot(slotMask) == 0) blinkStep();
  }
}

void setTitleFromSlot() {
  const char* name = slotName(slotTitle);
  char title[200];
  std::snprintf(title, sizeof title, "%.99s  - Harlo ADV", name ? name : "");
  mainWindow()->setTitle(title);
  clearSlot(slotTitle);
}

}  // namespace

void updateScene(int code) {
  if (!engineRunning()) return;
  PresenterState& p = presenterState();
  // The update that finds the transition finished lifts the guard but still drops its own code.
  if (p.fadeguard == 1) {
    if (!transitionBusy()) p.fadeguard = 0;
  } else {
    handleChoiceInput(code);
  }
  loadLayers();
  showPicture();
  // Stepping after showPicture keeps the step's changes out of this picture, while its sound, wait
  // and title are still handled below.
  if (getSlot(slotResume) == 1) {
    clearSlot(slotResume);
    stepScript();
  }
  dispatchSound();
  const int wait = getSlot(slotWait);
  if (wait > 0) {
    mainWindow()->setTimer(waitTimer, static_cast<uint32_t>(wait) * 1000);
    clearSlot(slotWait);
  }
  if (getSlot(slotTitle) == 1) setTitleFromSlot();
}

void waitExpired() {
  if (!engineRunning()) return;
  stepScript();
  clearChoices();
  updateScene(eventTransitionEnd);
}

void returnToTitle() {
  if (!engineRunning()) return;
  restartScript();
}

}  // namespace harlo
