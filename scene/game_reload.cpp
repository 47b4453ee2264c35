#include "scene/game_reload.h"

#include "archive/member_stream.h"
#include "gfx/transitions.h"
#include "platform/core/files.h"
#include "platform/core/main_window.h"
#include "scene/face_cells.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "script/script_source.h"
#include "sound/midi_player.h"
#include "sound/sound_dispatch.h"
#include "sound/wave_player.h"

namespace harlo {
namespace {

void reopen(MemberStream*& stream, const char* name) {
  if (stream) closeStream(stream);
  stream = openStream(name);
}

}  // namespace

bool reopenGameFiles(bool sounds) {
  if (!engineRunning()) return false;
  // The same choice as the start's: "ta" when it can be read, else "text".
  std::vector<uint8_t> bytes;
  ScriptCoding coding = ScriptCoding::complemented;
  if (!readFile("ta", bytes, INT32_MAX)) {
    coding = ScriptCoding::plain;
    if (!readFile("text", bytes, INT32_MAX)) return false;
  }
  PresenterResources& r = presenterResources();
  // A transition borrows screen and stage, and its timer would step it on.
  if (transitionBusy()) {
    mainWindow()->killTimer(transitionTimer);
    resetTransitionEngine();
  }
  presenterState().fadeguard = 0;
  releaseFaceCells();
  reopen(r.pictureStream, "ga");
  reopen(r.faceStream, "fa");
  openFaceCells();
  if (sounds) {
    // The players read the sound stream; nothing may sound from it as it closes.
    stopMidi();
    stopWave();
    attachSoundStream(nullptr);
    reopen(r.soundStream, "wa");
    attachSoundStream(r.soundStream);
  }
  openScriptBytes(bytes.data(), bytes.size(), coding);
  return true;
}

std::vector<uint8_t> scriptSnapshot() {
  const std::span<const uint8_t> text = scriptText();
  return {text.begin(), text.end()};
}

}  // namespace harlo
