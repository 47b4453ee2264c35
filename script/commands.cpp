#include "script/commands.h"

#include <array>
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
template <size_t N>
void setByWord(int slot, const char* argument, const ArgumentWord (&words)[N]) {
  for (const ArgumentWord& entry : words)
    if (is(argument, entry.word)) {
      setSlot(slot, entry.value);
      return;
    }
}

constexpr ArgumentWord onOff[] = {{"on", 1}, {"off", 0}};
constexpr ArgumentWord fadeWords[] = {{"all", 1}, {"on", 1}, {"back", 2}};
constexpr ArgumentWord maskWords[] = {{"on", 1}, {"black", 1}, {"white", 2}, {"off", 0}};
constexpr ArgumentWord mixkindWords[] = {{"off", 0},   {"alpha", 1}, {"line", 2}, {"block", 3},
                                         {"micro", 4}, {"slant", 5}, {"sleet", 6}};

CommandsRun tally{};

// autojamp copies its argument whole into the target buffer.
static_assert(commandPartSize == nameSize, "a command argument must fit the autojamp target as it is");

// Each command's work on its argument; true when the stepper must stop (fade, mask).
using CommandWork = bool (*)(const char* argument);

struct Command {
  const char* word;
  CommandWork work;
  CommandArguments arguments;
};

// The rows' argument descriptions.
constexpr CommandArguments takes(ArgumentKind kind, const char* ownWord = nullptr) {
  return {{kind, kind}, 1, MemberKind::none, {ownWord, nullptr}, nullptr, 0, false, false, false};
}

constexpr CommandArguments member(MemberKind kind, const char* ownWord = nullptr, const char* otherOwnWord = nullptr) {
  CommandArguments a = takes(ArgumentKind::name, ownWord);
  a.member = kind;
  a.ownWords[1] = otherOwnWord;
  return a;
}

constexpr CommandArguments character() {
  CommandArguments a = member(MemberKind::character, "clear");
  a.namesBlink = true;
  return a;
}

template <size_t N>
constexpr CommandArguments oneOf(const ArgumentWord (&words)[N], bool emptyTaken = false) {
  CommandArguments a = takes(ArgumentKind::words);
  a.words = words;
  a.wordCount = static_cast<int>(N);
  a.emptyTaken = emptyTaken;
  return a;
}

// flagjamp's: a condition, and after the first comma a label.
constexpr CommandArguments conditionAndLabel() {
  CommandArguments a = takes(ArgumentKind::flagTest);
  a.kinds[1] = ArgumentKind::label;
  a.count = 2;
  return a;
}

// A command that moves the script position.
constexpr CommandArguments jumping(CommandArguments a) {
  a.jumps = true;
  return a;
}

bool named(int slot, const char* argument) {
  setNamed(slot, argument);
  return false;
}

bool textBox(int32_t SceneState::*field, const char* argument) {
  setTextBox(sceneState().*field, argument);
  return false;
}

// The language, in the order the words are compared (and counted).
constexpr Command commands[] = {
    {"frame", [](const char* a) { return named(slotFrame, a); }, member(MemberKind::frame)},
    {"charl",
     [](const char* a) {
       setCharacter(slotCharl, slotWinkl, a);
       return false;
     },
     character()},
    {"charr",
     [](const char* a) {
       setCharacter(slotCharr, slotWinkr, a);
       return false;
     },
     character()},
    {"winkl", [](const char* a) { return named(slotWinkl, a); }, member(MemberKind::character)},
    {"winkr", [](const char* a) { return named(slotWinkr, a); }, member(MemberKind::character)},
    {"back",
     [](const char* a) {
       setNamed(slotBack, a);
       setNamed(slotCharl, "clear");
       setNamed(slotCharr, "clear");
       setSlot(slotFade, 2);
       return false;
     },
     member(MemberKind::back, "clear", "black")},
    {"face", [](const char* a) { return named(slotFace, a); }, member(MemberKind::face, "none")},
    {"wave",
     [](const char* a) {
       setNamed(slotWave, a);
       setSlot(slotWavel, 0);
       return false;
     },
     member(MemberKind::wave, "stop")},
    {"wavel",
     [](const char* a) {
       setNamed(slotWave, a);
       setSlot(slotWavel, 1);
       return false;
     },
     member(MemberKind::wave, "stop")},
    {"midi", [](const char* a) { return named(slotMidi, a); }, member(MemberKind::music, "stop")},
    {"title", [](const char* a) { return named(slotTitle, a); }, takes(ArgumentKind::text)},
    {"fade",
     [](const char* a) {
       setSlot(slotFace, 1);
       setByWord(slotFade, a, fadeWords);
       setSlot(slotResume, 1);
       return true;
     },
     oneOf(fadeWords, true)},
    {"autojamp",
     [](const char* a) {
       if (is(a, "off")) {
         setSlot(slotAutojamp, 0);
       } else {
         std::memcpy(sceneState().autojampTarget, a, std::strlen(a) + 1);
         setSlot(slotAutojamp, 1);
       }
       return false;
     },
     takes(ArgumentKind::label, "off")},
    {"mask",
     [](const char* a) {
       setSlot(slotFade, 1);
       setByWord(slotMask, a, maskWords);
       setSlot(slotResume, 1);
       return true;
     },
     oneOf(maskWords, true)},
    {"trans",
     [](const char* a) {
       setByWord(slotTrans, a, onOff);
       return false;
     },
     oneOf(onOff)},
    {"message",
     [](const char* a) {
       setByWord(slotMessage, a, onOff);
       return false;
     },
     oneOf(onOff)},
    {"flag",
     [](const char* a) {
       evalFlagExpression(a, FlagMode::change);
       return false;
     },
     takes(ArgumentKind::flagChange)},
    {"jamp",
     [](const char* a) {
       jumpToLabel(a);
       return false;
     },
     jumping(takes(ArgumentKind::label))},
    {"wait",
     [](const char* a) {
       // The low 8 bits, as a signed byte: 200 reads as -56 and means no wait.
       setSlot(slotWait, static_cast<int8_t>(readLeadingNumber(a) & 0xFF));
       return false;
     },
     takes(ArgumentKind::seconds)},
    {"flagjamp",
     [](const char* a) {
       flagJump(a);
       return false;
     },
     jumping(conditionAndLabel())},
    {"textboxx", [](const char* a) { return textBox(&SceneState::textBoxX, a); }, takes(ArgumentKind::number)},
    {"textboxy", [](const char* a) { return textBox(&SceneState::textBoxY, a); }, takes(ArgumentKind::number)},
    {"textboxwidth", [](const char* a) { return textBox(&SceneState::textBoxWidth, a); }, takes(ArgumentKind::number)},
    {"textboxheight", [](const char* a) { return textBox(&SceneState::textBoxHeight, a); },
     takes(ArgumentKind::number)},
    {"mixkind",
     [](const char* a) {
       setByWord(slotMixkind, a, mixkindWords);
       return false;
     },
     oneOf(mixkindWords)},
};
static_assert(std::size(commands) == commandWordCount);

// Every row says what its argument is: one kind or two, a member's kind for a
// name, the words for words.
constexpr bool argumentsComplete() {
  for (const Command& c : commands) {
    const CommandArguments& a = c.arguments;
    if (a.count < 1 || a.count > 2) return false;
    if (a.kinds[0] == ArgumentKind::name && a.member == MemberKind::none) return false;
    if (a.kinds[0] == ArgumentKind::words && (a.wordCount < 1 || a.wordCount > mostArgumentWords)) return false;
  }
  return true;
}
static_assert(argumentsComplete(), "a command row without its argument kinds");

constexpr std::array<const char*, commandWordCount> wordsOf() {
  std::array<const char*, commandWordCount> words{};
  for (int i = 0; i < commandWordCount; ++i) words[static_cast<size_t>(i)] = commands[i].word;
  return words;
}
}  // namespace

const std::array<const char*, commandWordCount> commandWords = wordsOf();

CommandsRun& commandsRun() { return tally; }

void resetCommandsRun() { tally = CommandsRun{}; }

CommandLineLengths readCommandParts(char (&word)[commandPartSize], char (&argument)[commandPartSize]) {
  CommandLineLengths lengths = readCommandLine(word, commandPartSize, argument, commandPartSize);
  // A line ended by CR CR LF keeps one CR after the reader has dropped the other.
  if (lengths.argument > 0 && argument[lengths.argument - 1] == '\r') argument[--lengths.argument] = '\0';
  return lengths;
}

namespace {

// A short comparison in line: a call to memcmp costs more than the words.
bool sameBytes(const char* a, const char* b, int length) {
  for (int i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The words in a small open-addressing table, hashed on the length and the
// first, second and last bytes, so that a line costs one probe or two instead
// of a comparison with every word before its own.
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
      const int length = static_cast<int>(std::strlen(commands[i].word));
      t.length[i] = static_cast<int8_t>(length);
      uint32_t place = wordHash(commands[i].word, length);
      while (t.index[place] >= 0) place = (place + 1) % wordPlaces;
      t.index[place] = static_cast<int8_t>(i);
    }
    return t;
  }();
  return table;
}

// The place of a command word of `length` bytes (its length as a C string)
// among the commands, or -1.
int wordIndex(const char* word, int length) {
  if (length < 2) return -1;  // every word is longer
  const WordTable& table = wordTable();
  for (uint32_t place = wordHash(word, length);; place = (place + 1) % wordPlaces) {
    const int i = table.index[place];
    if (i < 0) return -1;
    if (table.length[i] == length && sameBytes(word, commands[i].word, length)) return i;
  }
}

}  // namespace

bool runCommand() {
  char word[commandPartSize];
  char argument[commandPartSize];
  const CommandLineLengths lengths = readCommandParts(word, argument);
  if (tracing()) [[unlikely]] traceCommandLine(word, argument);
  // Unknown words (label among them) change nothing and are not counted.
  const int i = wordIndex(word, lengths.word);
  if (i < 0) return false;
  ++tally.counts[i];
  return commands[i].work(argument);
}

bool splitFlagJump(const char* argument, char (&condition)[commandPartSize], char (&label)[commandPartSize]) {
  const char* comma = std::strchr(argument, ',');
  const size_t conditionLength = comma ? static_cast<size_t>(comma - argument) : std::strlen(argument);
  const size_t kept = conditionLength < commandPartSize - 1 ? conditionLength : commandPartSize - 1;
  std::memcpy(condition, argument, kept);
  condition[kept] = '\0';
  label[0] = '\0';
  if (!comma) return false;
  const size_t labelLength = strnlen(comma + 1, commandPartSize - 1);
  std::memcpy(label, comma + 1, labelLength);
  label[labelLength] = '\0';
  return true;
}

void flagJump(const char* argument) {
  char condition[commandPartSize];
  char label[commandPartSize];
  splitFlagJump(argument, condition, label);
  if (evalFlagExpression(condition, FlagMode::test))
    jumpToLabel(label);
  else if (tracing()) [[unlikely]]
    traceAt(scriptPosition() - 1, "the condition %s does not hold: no jump", condition);
}

const CommandArguments* commandArguments(const char* word) {
  const int i = wordIndex(word, static_cast<int>(std::strlen(word)));
  return i < 0 ? nullptr : &commands[i].arguments;
}

}  // namespace harlo
