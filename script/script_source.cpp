#include "script/script_source.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/name_index.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_trace.h"

namespace harlo {
namespace {

// The open script, held whole in memory and already decoded. Reading keeps the
// semantics of a byte stream: a position, one byte of push-back, and an
// end-of-file indicator that only a repositioning clears.
struct ScriptEngine {
  std::vector<uint8_t> bytes;
  bool open = false;
  ScriptCoding coding = ScriptCoding::plain;
  int64_t position = 0;  // may lie beyond the end after a load; reads then find the end
  int pushedBack = -1;   // the byte pushed back, or -1
  bool atEnd = false;
  uint64_t reads = 0;  // every read, for the stepper's bound on one step's work
  uint64_t jumps = 0;
  // LFs before each 1 KiB block of the script, made on the first scriptLineAt:
  // a line is found by counting within one block, at a 256th of the script's
  // size in memory whatever its lines.
  std::vector<uint32_t> linesBeforeBlock;
  bool lineIndexMade = false;
};

// A label row names its text in the pool instead of holding a 100-byte buffer,
// so that a million labels cost a few megabytes. The name index maps a name to
// its first row, which keeps first-match semantics with O(1) lookups.
struct LabelRow {
  size_t nameAt;
  int32_t offset;
};

struct LabelTable {
  LabelRow* labels = nullptr;
  int labelCapacity = 0;
  int labelCount = 0;
  char* names = nullptr;
  size_t namesUsed = 0;
  size_t namesCapacity = 0;
  NameIndex index;  // name -> first row
};

ScriptEngine engine;
LabelTable table;

constexpr const char* complementedFile = "ta";
constexpr const char* plainFile = "text";
constexpr int labelNameSize = 100;  // names compare on their first 99 bytes
constexpr int commandPartSize = 100;
// Positions are signed 32-bit offsets, so no more of a script than that is read.
constexpr size_t largestScript = INT32_MAX;
constexpr size_t lineBlockSize = 1024;

bool endsCommandText(int b) { return (b & 0xFF) == '\n' || (b & 0xFF) == 255; }

// Cuts a name to the 99 bytes that labels are compared on.
void cutName(const char* name, char (&cut)[labelNameSize]) {
  const size_t length = strnlen(name, labelNameSize - 1);
  std::memcpy(cut, name, length);
  cut[length] = '\0';
}

std::string_view rowName(int32_t row) { return table.names + table.labels[row].nameAt; }

bool reservePool(size_t length) {
  if (table.namesCapacity - table.namesUsed >= length) return true;
  size_t capacity = table.namesCapacity ? table.namesCapacity : 4096;
  while (capacity - table.namesUsed < length) capacity *= 2;
  auto* names = static_cast<char*>(std::realloc(table.names, capacity));
  if (!names) return false;
  table.names = names;
  table.namesCapacity = capacity;
  return true;
}

// Rows: none at first, then one, then doubled each time the table is full.
bool reserveRow() {
  if (table.labelCount < table.labelCapacity) return true;
  if (table.labelCapacity > INT32_MAX / 2) return false;
  const int capacity = table.labelCapacity ? table.labelCapacity * 2 : 1;
  auto* rows = static_cast<LabelRow*>(
      std::realloc(table.labels, static_cast<size_t>(capacity) * sizeof(LabelRow)));
  if (!rows) return false;
  table.labels = rows;
  table.labelCapacity = capacity;
  return true;
}

void releaseLabels() {
  std::free(table.labels);
  std::free(table.names);
  releaseNames(table.index);
  table = LabelTable{};
}

// One read alone touches only the fields it needs.
int readStreamByte() {
  ++engine.reads;
  if (engine.pushedBack >= 0) {
    const int b = engine.pushedBack;
    engine.pushedBack = -1;
    return b;
  }
  if (engine.position < static_cast<int64_t>(engine.bytes.size()))
    return engine.bytes[static_cast<size_t>(engine.position++)];
  engine.atEnd = true;
  return -1;
}

void scanLabels() {
  const int32_t remembered = scriptPosition();
  setScriptPosition(0);
  releaseLabels();
  char word[commandPartSize];
  char argument[commandPartSize];
  while (!engine.atEnd) {
    if (readScriptByte() != '#') continue;
    readCommandLine(word, commandPartSize, argument, commandPartSize);
    if (std::strcmp(word, "label") == 0 && !addLabel(argument, scriptPosition())) break;
  }
  setScriptPosition(remembered);
}

void openScript(std::vector<uint8_t> bytes, ScriptCoding coding) {
  closeScript();
  if (bytes.size() > largestScript) bytes.resize(largestScript);
  // Decoded once here; reads then return the plain bytes.
  if (coding == ScriptCoding::complemented)
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(255 - b);
  engine.bytes = std::move(bytes);
  engine.linesBeforeBlock.clear();
  engine.lineIndexMade = false;
  engine.open = true;
  engine.coding = coding;
  engine.position = 0;
  engine.pushedBack = -1;
  engine.atEnd = false;
  scanLabels();
}

}  // namespace

bool startScriptEngine() {
  resetSceneState();
  std::memset(flagArray().flags, 0, sizeof flagArray().flags);
  readPersistentBlock();
  std::vector<uint8_t> bytes;
  if (readFile(complementedFile, bytes, largestScript)) {
    openScript(std::move(bytes), ScriptCoding::complemented);
    return true;
  }
  if (readFile(plainFile, bytes, largestScript)) {
    openScript(std::move(bytes), ScriptCoding::plain);
    return true;
  }
  closeScript();
  return false;
}

void openScriptBytes(const uint8_t* data, size_t size, ScriptCoding coding) {
  openScript(std::vector<uint8_t>(data, data + size), coding);
}

void closeScript() {
  releaseLabels();
  engine.bytes = std::vector<uint8_t>();
  engine.linesBeforeBlock = std::vector<uint32_t>();
  engine.lineIndexMade = false;
  engine.open = false;
  engine.coding = ScriptCoding::plain;
  engine.position = 0;
  engine.pushedBack = -1;
  engine.atEnd = false;
}

void stopScriptEngine() {
  closeScript();
  writePersistentBlock();
}

bool scriptOpen() { return engine.open; }
bool scriptComplemented() { return engine.coding == ScriptCoding::complemented; }

int readScriptByte() {
  const int b = readStreamByte();
  // Only one carriage return is dropped: CR CR reads as one CR.
  if (b == '\r') return readStreamByte();
  return b;
}

void unreadScriptByte(int byte) {
  if (byte < 0 || engine.pushedBack >= 0 || !engine.open || engine.position == 0) return;
  engine.pushedBack = byte & 0xFF;
  engine.atEnd = false;
}

namespace {

// Byte classes for the quick reading of a command line.
enum LineByte : uint8_t { plainByte, blankByte, endByte, unusualByte };

constexpr auto lineByteClasses = [] {
  struct {
    LineByte of[256];
  } table{};
  table.of[static_cast<unsigned char>(' ')] = blankByte;
  table.of[static_cast<unsigned char>('\t')] = blankByte;
  table.of[static_cast<unsigned char>('\n')] = endByte;
  table.of[0xFF] = endByte;
  // A CR (which a read drops) and a NUL (which cuts a part as a C string) are
  // left to the reading one byte at a time.
  table.of[static_cast<unsigned char>('\r')] = unusualByte;
  table.of[0] = unusualByte;
  return table;
}();

// Copies what fits of n bytes into a part of `size` bytes, NUL-terminated.
// Parts are mostly shorter than 16 bytes: those go as one fixed 16-byte copy
// where `readable` bytes allow it (the bytes past the part are overwritten by
// the terminator or lie beyond it), the rest byte by byte, both in line.
int keepPart(char* part, int size, const uint8_t* bytes, size_t n, size_t readable) {
  if (size <= 0) return 0;
  const size_t kept = n < static_cast<size_t>(size - 1) ? n : static_cast<size_t>(size - 1);
  if (kept <= 16 && size > 16 && readable >= 16) {
    std::memcpy(part, bytes, 16);
  } else {
    for (size_t i = 0; i < kept; ++i) part[i] = static_cast<char>(bytes[i]);
  }
  part[kept] = '\0';
  return static_cast<int>(kept);
}

// A command line read in place: word, blanks, argument, ending at an LF or a
// 0xFF byte, with no CR, no NUL, no pushed-back byte and no end of the file on
// the way (any of those: false, and nothing has moved). The result is the one
// the reads one byte at a time give: the same parts, position and read count.
bool readPlainCommandLine(char* word, int wordSize, char* argument, int argumentSize, CommandLineLengths& lengths) {
  const int64_t stored = static_cast<int64_t>(engine.bytes.size());
  if (engine.pushedBack >= 0 || engine.position >= stored) return false;
  const uint8_t* const start = engine.bytes.data() + engine.position;
  const uint8_t* const end = engine.bytes.data() + stored;
  const uint8_t* p = start;
  while (p < end && lineByteClasses.of[*p] == plainByte) ++p;
  if (p == end || lineByteClasses.of[*p] == unusualByte) return false;
  const uint8_t* const wordEnd = p;
  const uint8_t* argumentStart = p;
  const uint8_t* argumentEnd = p;
  uint64_t extraReads = 0;
  if (lineByteClasses.of[*p] == blankByte) {
    while (p < end && lineByteClasses.of[*p] == blankByte) ++p;
    // The byte after the blanks is read, given back and read again: one read more.
    extraReads = 1;
    argumentStart = p;
    while (p < end && lineByteClasses.of[*p] != endByte) {
      if (lineByteClasses.of[*p] == unusualByte) return false;
      ++p;
    }
    if (p == end) return false;
    argumentEnd = p;
  }
  lengths.word = keepPart(word, wordSize, start, static_cast<size_t>(wordEnd - start), static_cast<size_t>(end - start));
  lengths.argument = keepPart(argument, argumentSize, argumentStart, static_cast<size_t>(argumentEnd - argumentStart),
                              static_cast<size_t>(end - argumentStart));
  const size_t consumed = static_cast<size_t>(p + 1 - start);
  engine.position += static_cast<int64_t>(consumed);
  engine.reads += consumed + extraReads;
  return true;
}

}  // namespace

ScriptBytes scriptBytesAhead() {
  const int64_t stored = static_cast<int64_t>(engine.bytes.size());
  if (engine.pushedBack >= 0 || engine.position >= stored) return {nullptr, 0};
  return {engine.bytes.data() + engine.position, static_cast<size_t>(stored - engine.position)};
}

void takeScriptBytes(size_t n) {
  engine.position += static_cast<int64_t>(n);
  engine.reads += n;
}

void skipRestOfLine() {
  // Every LF ends the line, with or without a CR before it (a CR drops only
  // itself), and nothing else is looked at: the LF is looked for in place.
  for (;;) {
    const ScriptBytes ahead = scriptBytesAhead();
    size_t n = 0;
    while (n < ahead.size && ahead.bytes[n] != '\n') ++n;
    takeScriptBytes(n);
    const int b = readScriptByte();
    if (b == '\n' || b == -1) return;
  }
}

// The lengths handed back are those of the two parts as C strings: up to a NUL
// byte that the line may hold.
CommandLineLengths readCommandLineByteByByte(char* word, int wordSize, char* argument, int argumentSize) {
  CommandLineLengths strings{-1, -1};
  int length = 0;
  int b;
  for (;;) {
    b = readScriptByte();
    if (b == ' ' || b == '\t' || endsCommandText(b)) break;
    if (length < wordSize - 1) {
      if (b == 0 && strings.word < 0) strings.word = length;
      word[length++] = static_cast<char>(b);
    }
  }
  if (wordSize > 0) word[length] = '\0';
  if (strings.word < 0) strings.word = length;
  length = 0;
  if (b == ' ' || b == '\t') {
    do b = readScriptByte();
    while (b == ' ' || b == '\t');
    unreadScriptByte(b);
    for (;;) {
      b = readScriptByte();
      if (endsCommandText(b)) break;
      if (length < argumentSize - 1) {
        if (b == 0 && strings.argument < 0) strings.argument = length;
        argument[length++] = static_cast<char>(b);
      }
    }
  }
  if (argumentSize > 0) argument[length] = '\0';
  if (strings.argument < 0) strings.argument = length;
  return strings;
}

CommandLineLengths readCommandLine(char* word, int wordSize, char* argument, int argumentSize) {
  CommandLineLengths lengths;
  if (readPlainCommandLine(word, wordSize, argument, argumentSize, lengths)) return lengths;
  return readCommandLineByteByByte(word, wordSize, argument, argumentSize);
}

bool addLabel(const char* name, int32_t offset) {
  char cut[labelNameSize];
  cutName(name, cut);
  const size_t length = std::strlen(cut) + 1;
  if (!reserveRow() || !reservePool(length) ||
      !reserveNames(table.index, static_cast<size_t>(table.labelCount) + 1))
    return false;
  LabelRow& row = table.labels[table.labelCount];
  row.nameAt = table.namesUsed;
  row.offset = offset;
  std::memcpy(table.names + table.namesUsed, cut, length);
  table.namesUsed += length;
  addName(table.index, cut, table.labelCount, rowName);
  ++table.labelCount;
  return true;
}

void jumpToLabel(const char* name) {
  if (!name) return;
  char cut[labelNameSize];
  cutName(name, cut);
  const int32_t row = findName(table.index, cut, rowName);
  if (row < 0) {
    if (tracing()) [[unlikely]] traceJump(cut, 0, false);
    return;
  }
  jumpToLabelAt(row);
}

void jumpToLabelAt(int i) {
  if (i < 0 || i >= table.labelCount) return;
  setScriptPosition(table.labels[i].offset);
  ++engine.jumps;
  if (tracing()) [[unlikely]]
    traceJump(labelName(i), table.labels[i].offset, true);
}

int labelCount() { return table.labelCount; }

const char* labelName(int i) {
  if (i < 0 || i >= table.labelCount) return nullptr;
  return table.names + table.labels[i].nameAt;
}

int32_t labelOffset(int i) {
  if (i < 0 || i >= table.labelCount) return -1;
  return table.labels[i].offset;
}

int32_t scriptPosition() {
  if (!engine.open) return 0;
  return static_cast<int32_t>(engine.position - (engine.pushedBack >= 0 ? 1 : 0));
}

void setScriptPosition(int32_t offset) {
  if (!engine.open || offset < 0) return;
  engine.position = offset;
  engine.pushedBack = -1;
  engine.atEnd = false;
}

bool scriptAtEnd() { return !engine.open || engine.atEnd; }

const char* scriptFileName() {
  if (!engine.open) return "";
  return engine.coding == ScriptCoding::complemented ? complementedFile : plainFile;
}

std::span<const uint8_t> scriptText() { return {engine.bytes.data(), engine.bytes.size()}; }

int32_t scriptLineAt(int32_t offset) {
  const std::vector<uint8_t>& bytes = engine.bytes;
  if (!engine.lineIndexMade) {
    uint32_t lines = 0;
    for (size_t block = 0; block < bytes.size(); block += lineBlockSize) {
      engine.linesBeforeBlock.push_back(lines);
      const size_t end = std::min(bytes.size(), block + lineBlockSize);
      lines += static_cast<uint32_t>(std::count(bytes.begin() + static_cast<ptrdiff_t>(block),
                                                bytes.begin() + static_cast<ptrdiff_t>(end), uint8_t{'\n'}));
    }
    engine.linesBeforeBlock.push_back(lines);
    engine.lineIndexMade = true;
  }
  const size_t end = std::min(bytes.size(), static_cast<size_t>(offset < 0 ? 0 : offset));
  const size_t block = end / lineBlockSize;
  const auto from = bytes.begin() + static_cast<ptrdiff_t>(block * lineBlockSize);
  const uint32_t before = engine.linesBeforeBlock[block] +
                          static_cast<uint32_t>(std::count(from, bytes.begin() + static_cast<ptrdiff_t>(end), uint8_t{'\n'}));
  return static_cast<int32_t>(before) + 1;
}

uint64_t scriptReadCount() { return engine.reads; }
ScriptProgress scriptProgress() { return {scriptAtEnd(), engine.reads, engine.jumps}; }
uint64_t scriptJumpCount() { return engine.jumps; }

}  // namespace harlo
