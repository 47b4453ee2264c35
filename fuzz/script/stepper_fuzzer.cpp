// Steps an arbitrary script to its end or a step cap, taking choices and
// decision-key jumps and restarting once on the way. The first byte picks the
// form (its low bit: complemented) and how the reader answers; the rest is the
// script as stored.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/common/fuzz_check.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/stepper.h"

namespace {

void checkSceneState() {
  using namespace harlo;
  check(getMessageCount() >= 0 && getMessageCount() <= maxRows);
  check(getChoiceCount() >= 0 && getChoiceCount() <= maxRows);
  for (int i = 0; i < getMessageCount(); ++i) check(strnlen(getMessageLine(i), messageRowSize) <= messageRowText);
  for (int i = 0; i < getChoiceCount(); ++i) {
    check(strnlen(getChoiceText(i), choiceTextSize) < choiceTextSize);
    check(strnlen(getChoiceTarget(i), choiceTargetSize) < choiceTargetSize);
  }
  for (int slot = 0; slot < slotCount; ++slot) {
    const char* name = slotName(slot);
    if (name) check(strnlen(name, winkNameSize) < winkNameSize);
  }
  using enum TextBoxField;
  for (TextBoxField field : {x, y, width, height}) check(getTextBox(field) >= 0 && getTextBox(field) <= 999);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  // Small bounds keep a looping script cheap; the logic at the bound is the same.
  setStepBounds(1 << 14, 1 << 6);
  resetSceneState();
  std::memset(flagArray().flags, 0, sizeof flagArray().flags);
  openScriptBytes(data + 1, size - 1, mode & 1 ? ScriptCoding::complemented : ScriptCoding::plain);
  for (int i = 0; i < labelCount(); ++i) check(labelOffset(i) >= 0 && labelOffset(i) <= static_cast<int32_t>(size));
  bool restarted = false;
  for (int step = 0; step < 64; ++step) {
    stepScript();
    checkSceneState();
    if (getChoiceCount() > 0) {
      chooseChoice(step % getChoiceCount());
      check(getChoiceCount() == 0);
    }
    if (mode & 2) decisionKeyJump();
    if (scriptAtEnd()) {
      if (restarted || !(mode & 4)) break;
      restartScript();
      checkSceneState();
      restarted = true;
    }
  }
  closeScript();
  return 0;
}
