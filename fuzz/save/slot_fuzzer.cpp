// Applies arbitrary bytes as a save-slot record. A refused record changes
// nothing (scene state, flags, position); an applied one leaves flags 128 to
// 255 alone, leaves every text terminated and the counts in range,
// and saving it again gives a record that loads and saves back identically.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/common/fuzz_check.h"
#include "save/save_slots.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"

namespace {

const char script[] = "#label a\n@one.\n!\nx,a\ny,b\n!\n#label b\n@two.\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  openScriptBytes(reinterpret_cast<const uint8_t*>(script), sizeof script - 1, ScriptCoding::plain);
  resetSceneState();
  for (int i = 0; i < flagCount; ++i) flagArray().flags[i] = static_cast<int8_t>(i);
  setScriptPosition(3);
  const SceneState before = sceneState();
  const FlagArray flagsBefore = flagArray();
  if (!applySlotRecord(data, size)) {
    check(std::memcmp(&before, &sceneState(), sizeof before) == 0);
    check(std::memcmp(&flagsBefore, &flagArray(), sizeof flagsBefore) == 0);
    check(scriptPosition() == 3);
    closeScript();
    return 0;
  }
  check(std::memcmp(flagsBefore.flags + persistentFirst, flagArray().flags + persistentFirst,
                    flagCount - persistentFirst) == 0);
  check(getMessageCount() >= 0 && getMessageCount() <= maxRows);
  check(getChoiceCount() >= 0 && getChoiceCount() <= maxRows);
  for (int slot = 0; slot < slotCount; ++slot)
    if (const char* name = slotName(slot)) check(strnlen(name, nameSize) < nameSize);
  static uint8_t first[slotFileSize];
  static uint8_t second[slotFileSize];
  makeSlotRecord(first);
  check(applySlotRecord(first, slotFileSize));
  makeSlotRecord(second);
  check(std::memcmp(first, second, slotFileSize) == 0);
  // The restored position and choices must be safe to go on from.
  if (getChoiceCount() > 0) chooseChoice(0);
  stepScript();
  closeScript();
  return 0;
}
