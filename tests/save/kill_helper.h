#pragma once
// The scene the kill helper saves, shared with the test that checks its slots.
#include <cstring>

#include "script/scene_state.h"
#include "script/script_source.h"

namespace harlo {

inline void startKillHelperScene() {
  static const char script[] = "@one.\n";
  openScriptBytes(reinterpret_cast<const uint8_t*>(script), sizeof script - 1, ScriptCoding::plain);
  resetSceneState();
}

}  // namespace harlo
