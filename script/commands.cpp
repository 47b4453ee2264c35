#include "script/commands.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "script/flags.h"
#include "script/numbers.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/script_trace.h"

namespace harlo {
namespace {

constexpr int textBoxLimit = 999;

bool is(const char* text, const char* word) { return std::strcmp(text, word) == 0; }

void setSlot(int slot, int value) { sceneState().slots[slot] = static_cast<int8_t>(value); }

void setNamed(int slot, const char* name) {
  setSlotName(slot, name);
  setSlot(slot, 1);
}

// charl and charr also name the blinking picture: "w" before the character's.
void setCharacter(int slot, int winkSlot, const char* name) {
  setNamed(slot, name);
  char wink[winkNameSize];
  wink[0] = 'w';
  const size_t length = strnlen(name, winkNameSize - 2);
  std::memcpy(wink + 1, name, length);
  wink[length + 1] = '\0';
  setNamed(winkSlot, wink);
}

void setTextBox(int32_t& field, const char* argument) {
  const int32_t number = readLeadingNumber(argument);
  field = number < 0 ? 0 : number > textBoxLimit ? textBoxLimit : number;
  for (int slot : {slotFace, slotCharr, slotCharl, slotBack, slotFrame}) setSlot(slot, 1);
}

// Sets `slot` to the value of the word in `argument`; any other word changes nothing.
struct WordValue {
  const char* word;
  int value;
};

template <size_t N>
void setByWord(int slot, const char* argument, const WordValue (&words)[N]) {
  for (const WordValue& entry : words)
    if (is(argument, entry.word)) {
      setSlot(slot, entry.value);
      return;
    }
}

constexpr WordValue onOff[] = {{"on", 1}, {"off", 0}};
constexpr WordValue fadeWords[] = {{"all", 1}, {"on", 1}, {"back", 2}};
constexpr WordValue maskWords[] = {{"on", 1}, {"black", 1}, {"white", 2}, {"off", 0}};
constexpr WordValue mixkindWords[] = {{"off", 0},   {"alpha", 1}, {"line", 2}, {"block", 3},
                                      {"micro", 4}, {"slant", 5}, {"sleet", 6}};

CommandsRun tally{};

void countCommand(const char* word) {
  for (int i = 0; i < commandWordCount; ++i)
    if (is(word, commandWords[i])) {
      ++tally.counts[i];
      return;
    }
}

}  // namespace

const char* const commandWords[commandWordCount] = {
    "frame",    "charl",        "charr",         "winkl",   "winkr", "back",    "face",
    "wave",     "wavel",        "midi",          "title",   "fade",  "autojamp", "mask",
    "trans",    "message",      "flag",          "jamp",    "wait",  "flagjamp", "textboxx",
    "textboxy", "textboxwidth", "textboxheight", "mixkind",
};

CommandsRun& commandsRun() { return tally; }

void resetCommandsRun() { tally = CommandsRun{}; }

void readCommandParts(char (&word)[commandPartSize], char (&argument)[commandPartSize]) {
  readCommandLine(word, commandPartSize, argument, commandPartSize);
  // A line ended by CR CR LF keeps one CR after the reader has dropped the other.
  const size_t length = std::strlen(argument);
  if (length > 0 && argument[length - 1] == '\r') argument[length - 1] = '\0';
}

int runCommand() {
  char word[commandPartSize];
  char argument[commandPartSize];
  readCommandParts(word, argument);
  if (tracing()) [[unlikely]] traceCommandLine(word, argument);
  countCommand(word);

  SceneState& scene = sceneState();
  if (is(word, "frame")) {
    setNamed(slotFrame, argument);
  } else if (is(word, "charl")) {
    setCharacter(slotCharl, slotWinkl, argument);
  } else if (is(word, "charr")) {
    setCharacter(slotCharr, slotWinkr, argument);
  } else if (is(word, "winkl")) {
    setNamed(slotWinkl, argument);
  } else if (is(word, "winkr")) {
    setNamed(slotWinkr, argument);
  } else if (is(word, "back")) {
    setNamed(slotBack, argument);
    setNamed(slotCharl, "clear");
    setNamed(slotCharr, "clear");
    setSlot(slotFade, 2);
  } else if (is(word, "face")) {
    setNamed(slotFace, argument);
  } else if (is(word, "wave")) {
    setNamed(slotWave, argument);
    setSlot(slotWavel, 0);
  } else if (is(word, "wavel")) {
    setNamed(slotWave, argument);
    setSlot(slotWavel, 1);
  } else if (is(word, "midi")) {
    setNamed(slotMidi, argument);
  } else if (is(word, "title")) {
    setNamed(slotTitle, argument);
  } else if (is(word, "fade")) {
    setSlot(slotFace, 1);
    setByWord(slotFade, argument, fadeWords);
    setSlot(slotResume, 1);
    return 1;
  } else if (is(word, "autojamp")) {
    if (is(argument, "off")) {
      setSlot(slotAutojamp, 0);
    } else {
      std::memcpy(scene.autojampTarget, argument, std::strlen(argument) + 1);
      setSlot(slotAutojamp, 1);
    }
  } else if (is(word, "mask")) {
    setSlot(slotFade, 1);
    setByWord(slotMask, argument, maskWords);
    setSlot(slotResume, 1);
    return 1;
  } else if (is(word, "trans")) {
    setByWord(slotTrans, argument, onOff);
  } else if (is(word, "message")) {
    setByWord(slotMessage, argument, onOff);
  } else if (is(word, "flag")) {
    evalFlagExpression(argument, 0);
  } else if (is(word, "jamp")) {
    jumpToLabel(argument);
  } else if (is(word, "wait")) {
    // The low 8 bits, as a signed byte: 200 reads as -56 and means no wait.
    setSlot(slotWait, static_cast<int8_t>(readLeadingNumber(argument) & 0xFF));
  } else if (is(word, "flagjamp")) {
    flagJump(argument);
  } else if (is(word, "textboxx")) {
    setTextBox(scene.textBoxX, argument);
  } else if (is(word, "textboxy")) {
    setTextBox(scene.textBoxY, argument);
  } else if (is(word, "textboxwidth")) {
    setTextBox(scene.textBoxWidth, argument);
  } else if (is(word, "textboxheight")) {
    setTextBox(scene.textBoxHeight, argument);
  } else if (is(word, "mixkind")) {
    setByWord(slotMixkind, argument, mixkindWords);
  }
  return 0;
}

int splitFlagJump(const char* argument, char (&condition)[commandPartSize], char (&label)[commandPartSize]) {
  const char* comma = std::strchr(argument, ',');
  const size_t conditionLength = comma ? static_cast<size_t>(comma - argument) : std::strlen(argument);
  const size_t kept = conditionLength < commandPartSize - 1 ? conditionLength : commandPartSize - 1;
  std::memcpy(condition, argument, kept);
  condition[kept] = '\0';
  label[0] = '\0';
  if (!comma) return 0;
  const size_t labelLength = strnlen(comma + 1, commandPartSize - 1);
  std::memcpy(label, comma + 1, labelLength);
  label[labelLength] = '\0';
  return 1;
}

void flagJump(const char* argument) {
  char condition[commandPartSize];
  char label[commandPartSize];
  splitFlagJump(argument, condition, label);
  if (evalFlagExpression(condition, 1) == 0)
    jumpToLabel(label);
  else if (tracing()) [[unlikely]]
    traceAt(scriptPosition() - 1, "the condition %s does not hold: no jump", condition);
}

int commandArgumentWords(const char* word, const char* (&words)[mostArgumentWords]) {
  struct Table {
    const char* command;
    const WordValue* entries;
    int count;
  };
  static constexpr Table tables[] = {
      {"trans", onOff, std::size(onOff)},           {"message", onOff, std::size(onOff)},
      {"fade", fadeWords, std::size(fadeWords)},    {"mask", maskWords, std::size(maskWords)},
      {"mixkind", mixkindWords, std::size(mixkindWords)},
  };
  for (const Table& table : tables) {
    if (!is(word, table.command)) continue;
    for (int i = 0; i < table.count; ++i) words[i] = table.entries[i].word;
    return table.count;
  }
  return 0;
}

}  // namespace harlo
