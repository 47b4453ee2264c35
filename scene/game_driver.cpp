#include "scene/game_driver.h"

#include "archive/member_stream.h"
#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "platform/core/main_window.h"
#include "scene/blink.h"
#include "scene/face_cells.h"
#include "scene/presenter_resources.h"
#include "scene/scene_update.h"
#include "script/script_source.h"
#include "script/start_point.h"
#include "input/event_latch.h"
#include "sound/midi_player.h"
#include "sound/sound_dispatch.h"
#include "sound/wave_player.h"

namespace harlo {
namespace {

DriverState state = DriverState::idle;
bool running = false;

void createResources() {
  PresenterResources& r = presenterResources();
  r.pictureStream = openStream("ga");
  r.soundStream = openStream("wa");
  r.faceStream = openStream("fa");
  attachSoundStream(r.soundStream);

  openFaceCells();
  r.boxplain = createSurface(screenWidth, screenHeight);
  r.boxdark = createSurface(screenWidth, screenHeight);
  r.charlayer = createSurface(screenWidth, upperHeight);
  r.winklayer = createSurface(screenWidth, upperHeight);
  r.backlayer = createSurface(screenWidth, upperHeight);
  r.framelayer = createSurface(screenWidth, screenHeight);
  r.screen = createSurface(screenWidth, screenHeight);
  r.stage = createSurface(screenWidth, screenHeight);
  selectFont(r.screen, fontHeight);
}

bool requiredSurfacesExist() {
  const PresenterResources& r = presenterResources();
  return r.screen && r.boxplain && r.backlayer && r.framelayer && r.stage && r.charlayer && r.winklayer;
}

void start() {
  const bool scriptOpened = startScriptEngine();
  createResources();
  if (!requiredSurfacesExist() || !scriptOpened) {
    state = DriverState::shuttingDown;
    return;
  }
  // The layers start black: every surface was made black just now, and
  // clearing them again would only bring all their memory in (boxplain and
  // boxdark, for one, are only ever used over the text box's rectangle).
  resetPresenterState();
  resetBlinkClocks();
  resetMidiPlayer();
  running = true;
  // An author's start at a late scene, when one is set: the flags and the jump
  // before the first step.
  takeStartPoint();
  updateScene(eventEnter);
  repaintNow();
  state = DriverState::running;
}

void tick() {
  const int code = takeEvent();
  if ((blinkDue() || code != eventNone) && !transitionBusy()) {
    updateScene(code);
    repaintNow();
  }
}

void destroy(Surface*& surface) {
  destroySurface(surface);
  surface = nullptr;
}

void close(MemberStream*& stream) {
  if (stream) closeStream(stream);
  stream = nullptr;
}

void shutDown() {
  running = false;
  PresenterResources& r = presenterResources();
  // A transition borrows screen and stage, and its timer would step it on.
  if (transitionBusy()) {
    mainWindow()->killTimer(transitionTimer);
    resetTransitionEngine();
  }
  releaseFont(r.screen);
  destroy(r.charlayer);
  destroy(r.winklayer);
  destroy(r.screen);
  destroy(r.stage);
  destroy(r.framelayer);
  destroy(r.boxplain);
  destroy(r.boxdark);
  destroy(r.backlayer);
  releaseFaceCells();
  // The players read the sound stream; nothing may sound from it once it closes.
  stopMidi();
  attachSoundStream(nullptr);
  close(r.pictureStream);
  close(r.soundStream);
  close(r.faceStream);
  stopWave();
  removeMidiScratchFile();
  stopScriptEngine();
  state = DriverState::ended;
}

}  // namespace

void runDriver(DriverRequest request) {
  // Once ended, the engine stays ended: a second shutdown (the window's, after a
  // failed start was already shut down by a tick) must release nothing again.
  if (state == DriverState::ended) return;
  switch (request) {
    case DriverRequest::start: state = DriverState::starting; break;
    case DriverRequest::shutDown: state = DriverState::shuttingDown; break;
    case DriverRequest::tick: break;
  }
  switch (state) {
    case DriverState::starting: start(); break;
    case DriverState::running: tick(); break;
    case DriverState::shuttingDown: shutDown(); break;
    case DriverState::idle:
    case DriverState::ended: break;
  }
}

DriverState driverState() { return state; }

bool engineRunning() { return running; }

void resetDriverState() {
  state = DriverState::idle;
  running = false;
}

}  // namespace harlo
