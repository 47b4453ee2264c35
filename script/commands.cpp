#include "script/commands.h"

#include <cstring>
#include <initializer_list>

#include "script/flags.h"
#include "script/numbers.h"
#include "script/scene_state.h"
#include "script/script_source.h"

namespace harlo {
namespace {

constexpr int commandPartSize = 100;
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

// The words by their place in commandWords.
enum Word {
  frame, charl, charr, winkl, winkr, back, face, wave, wavel, midi, title, fade, autojamp, mask,
  trans, message, flag, jamp, wait, flagjamp, textboxx, textboxy, textboxwidth, textboxheight, mixkind,
  wordCount,
};

// The place of a command word of `length` bytes in commandWords, or -1. The
// lengths are compared first, so a line costs about one byte comparison.
int wordIndex(const char* word, int length);

}  // namespace

const char* const commandWords[commandWordCount] = {
    "frame",    "charl",        "charr",         "winkl",   "winkr", "back",    "face",
    "wave",     "wavel",        "midi",          "title",   "fade",  "autojamp", "mask",
    "trans",    "message",      "flag",          "jamp",    "wait",  "flagjamp", "textboxx",
    "textboxy", "textboxwidth", "textboxheight", "mixkind",
};

static_assert(wordCount == commandWordCount);

namespace {

// A short comparison in line: a call to memcmp costs more than the words.
bool sameBytes(const char* a, const char* b, int length) {
  for (int i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The words in a small open-addressing table, hashed on the length and the
// first, second and last bytes, so that a line costs one probe or two.
constexpr int wordPlaces = 64;

uint32_t wordHash(const char* word, int length) {
  const auto byte = [word](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(word[i])); };
  const uint32_t key = static_cast<uint32_t>(length) | byte(0) << 8 | byte(1) << 16 | byte(length - 1) << 24;
  return (key * 2654435761u) >> 26;  // the top 6 bits: a place in 64
}

struct WordTable {
  int8_t index[wordPlaces];  // place -> word, -1 for free
  int8_t length[commandWordCount];
};

const WordTable& wordTable() {
  static const WordTable table = [] {
    WordTable t{};
    for (int8_t& place : t.index) place = -1;
    for (int i = 0; i < commandWordCount; ++i) {
      const int length = static_cast<int>(std::strlen(commandWords[i]));
      t.length[i] = static_cast<int8_t>(length);
      uint32_t place = wordHash(commandWords[i], length);
      while (t.index[place] >= 0) place = (place + 1) % wordPlaces;
      t.index[place] = static_cast<int8_t>(i);
    }
    return t;
  }();
  return table;
}

int wordIndex(const char* word, int length) {
  if (length < 2) return -1;  // every word is longer
  const WordTable& table = wordTable();
  for (uint32_t place = wordHash(word, length);; place = (place + 1) % wordPlaces) {
    const int i = table.index[place];
    if (i < 0) return -1;
    if (table.length[i] == length && sameBytes(word, commandWords[i], length)) return i;
  }
}

}  // namespace

CommandsRun& commandsRun() { return tally; }

void resetCommandsRun() { tally = CommandsRun{}; }

int runCommand() {
  char word[commandPartSize];
  char argument[commandPartSize];
  const CommandLineLengths lengths = readCommandLine(word, commandPartSize, argument, commandPartSize);
  // A line ended by CR CR LF keeps one CR after the reader has dropped the other.
  if (lengths.argument > 0 && argument[lengths.argument - 1] == '\r') argument[lengths.argument - 1] = '\0';
  const int index = wordIndex(word, lengths.word);
  if (index >= 0) ++tally.counts[index];

  SceneState& scene = sceneState();
  switch (index) {
    case frame: setNamed(slotFrame, argument); break;
    case charl: setCharacter(slotCharl, slotWinkl, argument); break;
    case charr: setCharacter(slotCharr, slotWinkr, argument); break;
    case winkl: setNamed(slotWinkl, argument); break;
    case winkr: setNamed(slotWinkr, argument); break;
    case back:
      setNamed(slotBack, argument);
      setNamed(slotCharl, "clear");
      setNamed(slotCharr, "clear");
      setSlot(slotFade, 2);
      break;
    case face: setNamed(slotFace, argument); break;
    case wave:
      setNamed(slotWave, argument);
      setSlot(slotWavel, 0);
      break;
    case wavel:
      setNamed(slotWave, argument);
      setSlot(slotWavel, 1);
      break;
    case midi: setNamed(slotMidi, argument); break;
    case title: setNamed(slotTitle, argument); break;
    case fade:
      setSlot(slotFace, 1);
      setByWord(slotFade, argument, fadeWords);
      setSlot(slotResume, 1);
      return 1;
    case autojamp:
      if (is(argument, "off")) {
        setSlot(slotAutojamp, 0);
      } else {
        std::memcpy(scene.autojampTarget, argument, std::strlen(argument) + 1);
        setSlot(slotAutojamp, 1);
      }
      break;
    case mask:
      setSlot(slotFade, 1);
      setByWord(slotMask, argument, maskWords);
      setSlot(slotResume, 1);
      return 1;
    case trans: setByWord(slotTrans, argument, onOff); break;
    case message: setByWord(slotMessage, argument, onOff); break;
    case flag: evalFlagExpression(argument, 0); break;
    case jamp: jumpToLabel(argument); break;
    // The low 8 bits, as a signed byte: 200 reads as -56 and means no wait.
    case wait: setSlot(slotWait, static_cast<int8_t>(readLeadingNumber(argument) & 0xFF)); break;
    case flagjamp: flagJump(argument); break;
    case textboxx: setTextBox(scene.textBoxX, argument); break;
    case textboxy: setTextBox(scene.textBoxY, argument); break;
    case textboxwidth: setTextBox(scene.textBoxWidth, argument); break;
    case textboxheight: setTextBox(scene.textBoxHeight, argument); break;
    case mixkind: setByWord(slotMixkind, argument, mixkindWords); break;
    default: break;
  }
  return 0;
}

void flagJump(const char* argument) {
  char condition[commandPartSize];
  char label[commandPartSize];
  const char* comma = std::strchr(argument, ',');
  const size_t conditionLength = comma ? static_cast<size_t>(comma - argument) : std::strlen(argument);
  const size_t kept = conditionLength < commandPartSize - 1 ? conditionLength : commandPartSize - 1;
  std::memcpy(condition, argument, kept);
  condition[kept] = '\0';
  label[0] = '\0';
  if (comma) {
    const size_t labelLength = strnlen(comma + 1, commandPartSize - 1);
    std::memcpy(label, comma + 1, labelLength);
    label[labelLength] = '\0';
  }
  if (evalFlagExpression(condition, 1) == 0) jumpToLabel(label);
}

}  // namespace harlo
