#include "script/stepper.h"

#include <cstring>
#include <initializer_list>

#include "script/commands.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "script/script_trace.h"

namespace harlo {
namespace {

// In the text blocks, the end of the file (-1) and a 0xFF byte both end what is
// being read: the two compare equal on their low 8 bits.
constexpr int endByte = 255;
constexpr int low8(int b) { return b & 0xFF; }

// The script's own rule for a double-byte character's lead byte: 0x81 to 0x9F and
// 0xE0 to 0xEF. It decides only where a message row is cut; it is narrower than
// CP932's (to 0xFC), which the text renderer uses to draw (platform/text/
// shift_jis.h), and is kept so that rows break where the games expect.
constexpr bool leadByteOf(int b) {
  b = low8(b);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
}

constexpr bool trailByteOf(int b) {
  b = low8(b);
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

uint64_t readBound = stepReadLimit;
uint64_t jumpBound = stepJumpLimit;

// Drops the rest of a line up to and including its LF. false when the end of
// the block came first.
bool dropLine() {
  for (;;) {
    const int b = low8(readScriptByte());
    if (b == '\n') return true;
    if (b == endByte) return false;
  }
}

}  // namespace

bool isLeadByte(int b) { return leadByteOf(b); }

bool isTrailByte(int b) { return trailByteOf(b); }

void setStepBounds(uint64_t reads, uint64_t jumps) {
  readBound = reads;
  jumpBound = jumps;
}

void stepScript() {
  SceneState& scene = sceneState();
  if (scene.slots[slotAutojamp] == 1) scene.slots[slotWait] = 1;
  const ScriptProgress start = scriptProgress();
  for (;;) {
    const ScriptProgress now = scriptProgress();
    if (now.atEnd) break;
    // A script that jumps in a circle without a stop would never give the
    // player back its loop: the step ends here, as at a stop, and the next one
    // goes on from this position.
    if (now.reads - start.reads >= readBound || now.jumps - start.jumps >= jumpBound) {
      if (tracing()) [[unlikely]] traceScript("the step goes on too long (a jump in a circle?): it ends here");
      return;
    }
    switch (readScriptByte()) {
      case '!': {
        const int32_t at = tracing() ? scriptPosition() - 1 : 0;
        readChoiceBlock();
        if (tracing()) [[unlikely]] traceChoiceStop(at);
        return;
      }
      case '#':
        if (runCommand()) return;
        break;
      case ';':
        skipComment();
        break;
      case '@': {
        const int32_t at = tracing() ? scriptPosition() - 1 : 0;
        readMessageBlock();
        if (tracing()) [[unlikely]] traceMessageStop(at);
        return;
      }
      default:
        break;
    }
  }
  if (tracing()) [[unlikely]] trace("the script has ended");
}

void skipComment() {
  // A comment ends at its LF or at the end of the file; a 0xFF byte in it is
  // skipped like any other.
  skipRestOfLine();
}

void restartScript() {
  setScriptPosition(0);
  resetSceneState();
  stepScript();
  markWholeSceneDirty();
}

namespace {

// What a byte is to a message block: the end of a row or of the block (or a CR,
// which a read drops), a Shift-JIS lead byte, a trail byte.
enum MessageByte : uint8_t { rowEnd = 1, leadByte = 2, trailByte = 4 };

constexpr auto messageBytes = [] {
  struct {
    uint8_t of[256];
  } table{};
  for (int b = 0; b < 256; ++b)
    table.of[b] = static_cast<uint8_t>((leadByteOf(b) ? leadByte : 0) | (trailByteOf(b) ? trailByte : 0));
  for (const int b : {static_cast<int>('\n'), static_cast<int>('.'), endByte, static_cast<int>('\r')})
    table.of[b] |= rowEnd;
  return table;
}();

}  // namespace

void readMessageBlock() {
  SceneState& scene = sceneState();
  // The state of the block in locals, so that the stores of the text bytes
  // cannot make the compiler reload it: the count goes back at the end.
  int count = 0;
  int column = 0;
  bool pending = false;  // a lead byte waits for its trail byte
  // The text between row ends is taken in place; a row end, and a CR (which a
  // read drops), come through the reader.
  ScriptBytes ahead = scriptBytesAhead();
  size_t at = 0;  // bytes of `ahead` used and not yet taken
  for (;;) {
    int b;
    if (at < ahead.size && !(messageBytes.of[ahead.bytes[at]] & rowEnd)) {
      b = ahead.bytes[at++];
    } else {
      takeScriptBytes(at);
      b = low8(readScriptByte());
      ahead = scriptBytesAhead();
      at = 0;
    }
    char* row = scene.messageLines[count];
    if (b == '\n' || b == '.' || b == endByte) {
      pending = false;
      if (column == 0 && b == '\n') continue;
      row[column] = '\0';
      if (++count == maxRows || b == '.') break;
      column = 0;
      continue;
    }
    // As leadBytePendingAfter, from the table.
    const uint8_t kind = messageBytes.of[b];
    pending = pending ? !(kind & trailByte) : (kind & leadByte) != 0;
    row[column++] = static_cast<char>(b);
    if (column < messageRowText) continue;
    row[messageRowText] = '\0';
    if (++count == maxRows) break;
    column = 0;
    if (pending) {
      // Keep a double-byte character whole: its lead byte starts the next row.
      scene.messageLines[count][0] = row[messageRowText - 1];
      row[messageRowText - 1] = '\0';
      column = 1;
    }
    pending = false;
  }
  takeScriptBytes(at);
  scene.messageCount = count;
}

void readChoiceBlock() {
  sceneState().choiceCount = 0;
  for (;;) {
    const ChoiceLine line = readChoiceLine();
    if (line == ChoiceLine::closesBlock || line == ChoiceLine::blockOver) return;
  }
}

ChoiceLine readChoiceHead(ChoiceHead& head) {
  head.textLength = 0;
  head.conditionLength = 0;
  head.textCutAt = -1;
  bool inParentheses = false;
  for (;;) {
    const int b = low8(readScriptByte());
    if (b == ',') break;
    if (b == endByte) return ChoiceLine::blockOver;
    if (b == '\n') return ChoiceLine::noChoice;
    if (b == '(') {
      inParentheses = true;
    } else if (b == ')') {
      inParentheses = false;
    } else if (inParentheses) {
      if (head.conditionLength < choiceTextSize - 1) head.condition[head.conditionLength++] = static_cast<char>(b);
    } else {
      if (head.textLength < choiceTextSize - 1)
        head.text[head.textLength++] = static_cast<char>(b);
      else if (head.textCutAt < 0)
        head.textCutAt = scriptPosition() - 1;
      if (head.text[0] == '!') return ChoiceLine::closesBlock;
    }
  }
  head.text[head.textLength] = '\0';
  head.condition[head.conditionLength] = '\0';
  return ChoiceLine::taken;
}

bool readChoiceTarget(char* target) {
  int length = 0;
  for (;;) {
    const int b = low8(readScriptByte());
    if (b == '\n') break;
    if (b == endByte) return false;
    if (length < choiceTargetSize - 1) target[length++] = static_cast<char>(b);
  }
  target[length] = '\0';
  return true;
}

ChoiceLine readChoiceLine() {
  SceneState& scene = sceneState();
  if (scene.choiceCount >= maxRows) return ChoiceLine::blockOver;
  ChoiceHead head;
  const ChoiceLine ended = readChoiceHead(head);
  if (ended != ChoiceLine::taken) return ended;
  std::memcpy(scene.choiceTexts[scene.choiceCount], head.text, static_cast<size_t>(head.textLength) + 1);
  if (head.conditionLength > 0 && !evalFlagExpression(head.condition, FlagMode::test))
    return dropLine() ? ChoiceLine::taken : ChoiceLine::blockOver;
  if (!readChoiceTarget(scene.choiceTargets[scene.choiceCount])) return ChoiceLine::blockOver;
  ++scene.choiceCount;
  return ChoiceLine::taken;
}

}  // namespace harlo
