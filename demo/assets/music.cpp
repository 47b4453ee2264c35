// The three pieces of music, written as standard MIDI files for General MIDI.
//
// Melodies are written as text, bar by bar ("A4:1 C5:1 F5:1 | E5:2 ..."), with
// lengths in beats; chords as symbols ("F", "C/E", "Gm7"), from which the
// accompaniment is voiced. Every bar is checked to hold exactly its beats, and
// every note ends by the end of the last bar, where the piece loops.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>

#include "audio.h"

namespace harlo::demo {
namespace {

// Tune lengths are multiples of half a beat, so notes start on whole ticks (0.5 beat is 240).
// Piece::file also writes this number into the file header.
constexpr int ticksPerBeat = 480;

// Ends the process with status 1, so callers need no error path after it.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "demo music: %s\n", what.c_str());
  std::exit(1);
}

// Reads a capital letter and its sharps or flats from position `i`, and leaves `i` on the first
// character after them. parsePitch goes on there with the octave, parseChord with the quality.
// "F#5" gives 5 + 1 = 6 and leaves `i` at 2.
int pitchClass(const std::string& s, size_t& i) {
  static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (i >= s.size() || s[i] < 'A' || s[i] > 'G') fail("bad note name in '" + s + "'");
  int pc = letters[s[i] - 'A'];
  ++i;
  while (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
    pc += s[i] == '#' ? 1 : -1;
    ++i;
  }
  // A flat can take the sum below zero: Cb is 0 - 1 = -1, which becomes 11 here.
  return (pc + 12) % 12;
}

// "C4" is 60 (middle C), "F#5" 78, "Bb3" 58; "r" is a rest (0).
int parsePitch(const std::string& name) {
  // Zero doubles as the rest marker, so playMelody skips it and Track::note drops it.
  if (name == "r") return 0;
  size_t i = 0;
  const int pc = pitchClass(name, i);
  if (i >= name.size()) fail("note without octave: " + name);
  const int octave = std::atoi(name.c_str() + i);
  // B#, Cb and the like cross the octave by their letter, not their sound.
  int pitch = (octave + 1) * 12 + pc;
  // Cb4 computes as 5 * 12 + 11 = 71 and drops to 59, just below middle C; B#4 computes as 60 and
  // rises to 72.
  if (name[0] == 'C' && pc == 11) pitch -= 12;
  if (name[0] == 'B' && pc == 0) pitch += 12;
  return pitch;
}

// Turns the text into one flat list of notes; bar lines are only used for checking and leave no
// trace in the result. "A5:1.5" becomes pitch 81 for 1.5 beats.
std::vector<Note> parseMelody(const std::string& text, double beatsPerBar) {
  std::vector<Note> notes;
  std::istringstream in(text);
  std::string token;
  double bar = 0;
  int barNumber = 1;
  auto closeBar = [&] {
    // The exact comparison works because halves and whole beats have exact binary values: 1.5 +
    // 0.5 + 1 is precisely 3. Lengths such as thirds, written as decimals, could miss the total
    // and stop the program.
    if (bar != beatsPerBar) fail("bar " + std::to_string(barNumber) + " holds " + std::to_string(bar) + " beats");
    bar = 0;
    ++barNumber;
  };
  while (in >> token) {
    if (token == "|") {
      closeBar();
      continue;
    }
    const size_t colon = token.find(':');
    if (colon == std::string::npos) fail("note without length: " + token);
    const double beats = std::atof(token.c_str() + colon + 1);
    notes.push_back({parsePitch(token.substr(0, colon)), beats});
    bar += beats;
  }
  // The last bar has no bar line after it, so it is checked here. A trailing "|" in the text would
  // leave an empty bar of 0 beats, which fails.
  closeBar();
  return notes;
}

// Holds pitch classes (0 to 11, C being 0) without octaves; voicing() and above() place them in a
// register. The themes rely on tones[1] being the third (or the fourth of a sus4) and tones[2] the
// fifth.
struct Chord {
  int root = 0;               // pitch class
  std::vector<int> tones;     // pitch classes, root first
  int bass = 0;               // pitch class of the bass
};

// Splits a symbol into root, quality and an optional bass after a slash. "Gm7" gives the tones 7,
// 10, 2, 5 and bass 7; "C/E" gives 0, 4, 7 with bass 4.
Chord parseChord(const std::string& symbol) {
  size_t i = 0;
  Chord c;
  c.root = pitchClass(symbol, i);
  std::string quality;
  while (i < symbol.size() && symbol[i] != '/') quality += symbol[i++];
  std::vector<int> intervals;
  if (quality.empty()) {
    intervals = {0, 4, 7};
  } else if (quality == "m") {
    intervals = {0, 3, 7};
  } else if (quality == "7") {
    intervals = {0, 4, 7, 10};
  } else if (quality == "m7") {
    intervals = {0, 3, 7, 10};
  } else if (quality == "maj7") {
    intervals = {0, 4, 7, 11};
  } else if (quality == "sus4") {
    intervals = {0, 5, 7};
  } else {
    // Stopping here also guarantees that no chord has an empty tone list, which the themes' `%
    // c.tones.size()` needs.
    fail("unknown chord " + symbol);
  }
  for (int v : intervals) c.tones.push_back((c.root + v) % 12);
  c.bass = c.root;
  if (i < symbol.size()) {
    ++i;
    c.bass = pitchClass(symbol, i);
  }
  return c;
}

// Bar lines are skipped, not counted. The themes look up chords[bar], so the text needs one symbol
// for each bar of the piece.
std::vector<Chord> parseChords(const std::string& text) {
  std::vector<Chord> chords;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token != "|") chords.push_back(parseChord(token));
  }
  return chords;
}

// The lowest pitch of pitch class `pc` at or above `floor`.
int above(int pc, int floor) {
  // C++ gives a negative remainder for a negative dividend, hence the second step: for pc 4 and
  // floor 48, -44 % 12 is -8, plus 12 is 4, and the result is 52.
  int p = floor + ((pc - floor) % 12 + 12) % 12;
  return p;
}

// The chord's tones in close position from `floor` upwards.
std::vector<int> voicing(const Chord& c, int floor) {
  // Sorting means that element 0 is the lowest note and not necessarily the root: F from 48
  // upwards gives 48, 53, 57, with C at the bottom.
  std::vector<int> v;
  for (int pc : c.tones) v.push_back(above(pc, floor));
  std::sort(v.begin(), v.end());
  return v;
}

// --- the file ------------------------------------------------------------------

struct Event {
  // Counted from the start of the piece; Track::chunk turns it into the distance from the previous
  // event.
  uint32_t tick;
  // With offs before ons, a pitch can be struck again on the tick where its last note ends. The
  // other way round, the off would silence the new note.
  int order;  // at one tick: meta and set-up 0, note-off 1, note-on 2
  std::vector<uint8_t> bytes;
};

// Collects events in any order, since chunk() sorts them. The channel is combined by OR into each
// status byte, so it must lie in 0 to 15.
class Track {
 public:
  explicit Track(int channel) : channel_(channel) {}
  // The length is written as a single byte, which in MIDI's variable-length form holds for up to
  // 127 bytes of data.
  void meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b = {0xFF, type, static_cast<uint8_t>(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    events_.push_back({tick, 0, b});
  }
  void name(const std::string& text) { meta(0, 0x03, std::vector<uint8_t>(text.begin(), text.end())); }
  void program(int number) { events_.push_back({0, 0, {static_cast<uint8_t>(0xC0 | channel_), static_cast<uint8_t>(number)}}); }
  void controller(int number, int value) {
    events_.push_back({0, 0, {static_cast<uint8_t>(0xB0 | channel_), static_cast<uint8_t>(number), static_cast<uint8_t>(value)}});
  }
  void note(double startBeat, double beats, int pitch, int velocity) {
    if (pitch <= 0) return;
    // Adding 0.5 makes the cast round to the nearest tick. The end is rounded from its own beat
    // position, so notes that adjoin share a tick: start 1.5 and length 0.9 give ticks 720 and
    // 1152.
    const uint32_t on = static_cast<uint32_t>(startBeat * ticksPerBeat + 0.5);
    const uint32_t off = static_cast<uint32_t>((startBeat + beats) * ticksPerBeat + 0.5);
    // For a note of no length, the off would sort before the on and the note would never be
    // released.
    if (off <= on) return;
    const auto p = static_cast<uint8_t>(std::clamp(pitch, 0, 127));
    // The velocity stays at 1 or more because MIDI reads a note-on with velocity 0 as a note-off.
    events_.push_back({on, 2, {static_cast<uint8_t>(0x90 | channel_), p, static_cast<uint8_t>(std::clamp(velocity, 1, 127))}});
    events_.push_back({off, 1, {static_cast<uint8_t>(0x80 | channel_), p, 64}});
  }
  uint32_t lastTick() const {
    uint32_t t = 0;
    for (const auto& e : events_) t = std::max(t, e.tick);
    return t;
  }
  // Writes the sorted events as a complete track chunk that lasts until `endTick`. No event may
  // lie beyond that tick, or the unsigned difference in `delta` would wrap; Piece::file checks
  // this first.
  std::vector<uint8_t> chunk(uint32_t endTick) const {
    std::vector<Event> sorted = events_;
    // The stable sort keeps events of equal tick and order, such as name, program and controllers
    // at tick 0, in the sequence in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    std::vector<uint8_t> body;
    uint32_t now = 0;
    auto delta = [&](uint32_t tick) {
      uint32_t d = tick - now;
      now = tick;
      // The delta is cut into groups of 7 bits, lowest first, then written in reverse, with the
      // top bit set on all but the last byte. 480 becomes 0x83 0x60. Five bytes are enough for 32
      // bits.
      uint8_t buffer[5];
      int n = 0;
      buffer[n++] = d & 0x7F;
      while (d >>= 7) buffer[n++] = static_cast<uint8_t>(0x80 | (d & 0x7F));
      while (n) body.push_back(buffer[--n]);
    };
    for (const auto& e : sorted) {
      delta(e.tick);
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // Placing the end-of-track event at `endTick` keeps closing silence and gives the tracks the
    // same length, so they loop together.
    delta(endTick);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> out = {'M', 'T', 'r', 'k'};
    const uint32_t n = static_cast<uint32_t>(body.size());
    out.insert(out.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(n)});
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

 private:
  int channel_;
  std::vector<Event> events_;
};

// The themes fill this by position in braces, so the order of the fields matters.
struct Piece {
  std::string title;
  int beatsPerBar = 4;
  int bars = 0;
  double tempo = 100;  // quarter notes a minute
  // A deque, so that the Track& that add() hands out stays valid as more are added.
  std::deque<Track> tracks;

  Track& add(int channel, int program, const std::string& name, int volume, int pan, int reverb) {
    tracks.emplace_back(channel);
    Track& t = tracks.back();
    t.name(name);
    // Channel 9, counted from 0, is General MIDI's drum channel, where the note number picks the
    // drum; `program` is ignored for it.
    if (channel != 9) t.program(program);
    t.controller(7, volume);
    t.controller(10, pan);
    t.controller(91, reverb);
    return t;
  }

  std::vector<uint8_t> file() const {
    const uint32_t end = static_cast<uint32_t>(bars * beatsPerBar * ticksPerBeat);
    Track conductor(0);
    conductor.name(title);
    // MIDI states tempo as microseconds to the quarter note in 24 bits: 84 a minute gives 714286.
    const uint32_t micros = static_cast<uint32_t>(60000000.0 / tempo + 0.5);
    conductor.meta(0, 0x51, {static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8), static_cast<uint8_t>(micros)});
    // The denominator is a power of two, so 2 means quarter notes. Then come 24 clocks to a
    // metronome click and 8 thirty-seconds to a quarter.
    conductor.meta(0, 0x58, {static_cast<uint8_t>(beatsPerBar), 2, 24, 8});
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<uint8_t>(tracks.size() + 1),
                                static_cast<uint8_t>(ticksPerBeat >> 8), static_cast<uint8_t>(ticksPerBeat & 0xFF)};
    auto append = [&](const Track& t) {
      if (t.lastTick() > end) fail(title + ": a note runs past the loop point");
      const auto c = t.chunk(end);
      out.insert(out.end(), c.begin(), c.end());
    };
    append(conductor);
    for (const auto& t : tracks) append(t);
    return out;
  }
};

// `legato` shortens only the sound; the beat advances by the full length, so timing does not
// drift. At 0.95 a one-beat note sounds for 456 of its 480 ticks.
void playMelody(Track& t, const std::vector<Note>& notes, int velocity, double legato = 0.95, int transpose = 0) {
  double beat = 0;
  for (const Note& n : notes) {
    // Longer notes a little louder, as a player would shape the line.
    const int v = velocity + static_cast<int>(std::min(n.beats, 2.0) * 4);
    // Rests are tested before transposing, since 0 plus an interval would become a real pitch.
    if (n.pitch) t.note(beat, n.beats * legato, n.pitch + transpose, v);
    beat += n.beats;
  }
}

// --- the title theme: a gentle waltz in F major ----------------------------------

const char* const titleTune =
    "A4:1 C5:1 F5:1 | E5:2 D5:0.5 C5:0.5 | D5:1.5 E5:0.5 F5:1 | E5:3 | "
    "D5:1 F5:1 Bb5:1 | A5:2 G5:0.5 F5:0.5 | G5:1.5 F5:0.5 D5:1 | E5:2 C5:1 | "
    "A4:1 C5:1 F5:1 | G5:2 F5:0.5 E5:0.5 | F5:1 A5:1 D6:1 | D6:1.5 C6:0.5 Bb5:1 | "
    "Bb5:1 A5:1 G5:1 | G5:1.5 F5:0.5 E5:1 | F5:3 | G4:1 Bb4:1 C5:1";
const char* const titleChords =
    "F | C/E | Dm | Am/C | Bb | F/A | Gm7 | C7 | F | C/E | Dm | Bb | Gm | C | F | C7";

std::vector<uint8_t> titleTheme() {
  Piece p{"Clock tower waltz", 3, 16, 84, {}};
  const auto melody = parseMelody(titleTune, 3);
  const auto chords = parseChords(titleChords);
  Track& piano = p.add(0, 0, "Piano", 100, 64, 50);
  playMelody(piano, melody, 74);
  Track& harp = p.add(1, 46, "Harp", 82, 40, 60);
  Track& strings = p.add(2, 48, "Strings", 70, 88, 80);
  Track& bass = p.add(3, 32, "Bass", 88, 64, 30);
  for (int bar = 0; bar < p.bars; ++bar) {
    const Chord& c = chords[bar];
    const double start = bar * 3.0;
    const auto low = voicing(c, 48);
    const auto high = voicing(c, 60);
    // Harp: rising and falling eighths.
    const int arpeggio[6] = {low[0], low[1 % low.size()], high[0], high[1], high[2 % high.size()], high[1]};
    // Notes ring 0.9 beat and overlap the next, but the last is cut to 0.5 so that it ends on the
    // bar line. A longer one in the final bar would pass the loop point and make Piece::file fail.
    for (int i = 0; i < 6; ++i) harp.note(start + i * 0.5, i == 5 ? 0.5 : 0.9, arpeggio[i], i == 0 ? 58 : 48);
    for (int pitch : voicing(c, 55)) strings.note(start, 3.0, pitch, 44);
    bass.note(start, 2.0, above(c.bass, 36), 70);
    bass.note(start + 2, 1.0, above(c.tones[2 % c.tones.size()], 36), 56);
  }
  return p.file();
}

// --- the daytime theme: a light walk in G major ----------------------------------

const char* const dayTune =
    "G5:1.5 A5:0.5 B5:1 G5:1 | A5:1.5 F#5:0.5 D5:2 | E5:1 G5:1 B5:1.5 A5:0.5 | G5:3 E5:1 | "
    "D5:1 G5:1 B5:1 D6:1 | C6:1.5 B5:0.5 A5:1 E5:1 | F#5:1 A5:1 D6:1 C6:1 | A5:3 r:1 | "
    "B5:1.5 C6:0.5 D6:1 B5:1 | F#5:1.5 D#5:0.5 B4:1 D#5:1 | E5:1 G5:1 B5:1 E6:1 | D6:2 B5:1 F5:1 | "
    "E5:1 G5:1 C6:1.5 B5:0.5 | A5:1 F#5:1 D5:1 A5:1 | G5:4 | r:2 D5:0.5 E5:0.5 F#5:1";
const char* const dayChords =
    "G | D/F# | Em | C | G | Am | D | D7 | G | B7 | Em | G7 | C | D | G | D7";

std::vector<uint8_t> dayTheme() {
  Piece p{"Afternoon slope", 4, 16, 112, {}};
  const auto melody = parseMelody(dayTune, 4);
  const auto chords = parseChords(dayChords);
  Track& flute = p.add(0, 73, "Flute", 96, 70, 50);
  playMelody(flute, melody, 80, 0.9);
  Track& guitar = p.add(1, 24, "Guitar", 90, 48, 40);
  Track& bass = p.add(2, 32, "Bass", 96, 64, 20);
  Track& glock = p.add(3, 9, "Glockenspiel", 60, 90, 60);
  Track& drums = p.add(9, 0, "Drums", 70, 64, 30);
  for (int bar = 0; bar < p.bars; ++bar) {
    const Chord& c = chords[bar];
    const double start = bar * 4.0;
    const auto low = voicing(c, 45);
    const auto high = voicing(c, 57);
    const int pattern[8] = {low[0], low[2 % low.size()], high[0], high[1], high[2 % high.size()], high[1], high[0],
                            low[2 % low.size()]};
    for (int i = 0; i < 8; ++i) guitar.note(start + i * 0.5, i == 7 ? 0.5 : 0.8, pattern[i], i % 2 ? 52 : 62);
    const int root = above(c.bass, 36);
    const int fifth = above(c.tones[2 % c.tones.size()], 36);
    bass.note(start, 0.9, root, 82);
    bass.note(start + 1, 0.9, root, 64);
    bass.note(start + 2, 0.9, fifth, 74);
    // Even bars leap to the octave above the root and odd bars step two semitones above the fifth:
    // over G, root 43 goes to 55.
    bass.note(start + 3, 0.9, bar % 2 ? fifth + 2 : root + 12, 62);
    if (bar % 2 == 0) glock.note(start, 1.5, above(c.tones[1], 84), 50);
    for (int i = 0; i < 8; ++i) drums.note(start + i * 0.5, 0.25, 42, i % 2 ? 30 : 44);  // closed hi-hat
    drums.note(start, 0.5, 36, 62);                                                     // kick
    drums.note(start + 2, 0.5, 36, 52);
    drums.note(start + 1, 0.5, 37, 40);  // side stick
    drums.note(start + 3, 0.5, 37, 44);
  }
  return p.file();
}

// --- the night theme: uneasy, in D minor -------------------------------------------

const char* const nightTune =
    "r:4 | A4:2 Bb4:1 A4:1 | G4:2 F4:1 G4:1 | E4:4 | "
    "D5:2 C5:1 A4:1 | Bb4:2 D5:1 G4:1 | G4:2 Bb4:1 Eb5:1 | C#5:3 A4:1 | "
    "D5:3 F5:1 | F5:2 D5:1 Bb4:1 | G4:1.5 A4:0.5 Bb4:1 D5:1 | C#5:4 | "
    "D5:2 A4:2 | Bb4:2 F4:2 | G4:2 Eb5:2 | C#5:2 E5:1 C#5:1";
const char* const nightChords =
    "Dm | Dm | Bb | A | Dm | Gm | Eb | A7 | Dm | Bb | Gm | A | Dm | Bb | Eb | A7";

std::vector<uint8_t> nightTheme() {
  Piece p{"Rain on the tower", 4, 16, 80, {}};
  const auto melody = parseMelody(nightTune, 4);
  const auto chords = parseChords(nightChords);
  Track& horn = p.add(0, 69, "English horn", 92, 72, 60);
  playMelody(horn, melody, 70, 0.97);
  Track& strings = p.add(1, 44, "Tremolo strings", 74, 40, 80);
  Track& piano = p.add(2, 0, "Piano", 84, 60, 40);
  Track& bass = p.add(3, 43, "Contrabass", 90, 64, 40);
  Track& timpani = p.add(4, 47, "Timpani", 80, 64, 50);
  for (int bar = 0; bar < p.bars; ++bar) {
    const Chord& c = chords[bar];
    const double start = bar * 4.0;
    // The strings swell over four bars, with velocities 42, 46, 50 and 54, then drop back.
    for (int pitch : voicing(c, 53)) strings.note(start, 4.0, pitch, 42 + (bar % 4) * 4);
    // A restless ostinato: root, fifth, octave and a neighbour a semitone up.
    const int root = above(c.root, 38);
    const int fifth = root + 7;
    const int ostinato[8] = {root, fifth, root + 12, fifth, root, fifth, root + 13, fifth};
    for (int i = 0; i < 8; ++i) piano.note(start + i * 0.5, 0.45, ostinato[i], i == 0 ? 66 : 50);
    bass.note(start, 4.0, above(c.bass, 26), 70);
    if (bar % 4 == 0) timpani.note(start, 1.0, above(2, 38), 70);
    // Bars 7 and 15, counted from 0, carry A7; two strokes on A lead back to the D minor that
    // follows, also across the loop.
    if (bar % 8 == 7) {
      timpani.note(start + 2, 0.5, above(9, 33), 60);
      timpani.note(start + 3, 0.5, above(9, 33), 72);
    }
  }
  return p.file();
}

}  // namespace

// Parsed once at the first call; the reference stays valid until the program ends. The text is
// separate from titleTune, so a change to that tune must be repeated here.
const std::vector<Note>& titleMelody() {
  // The first eight bars and the close of the title theme.
  static const std::vector<Note> melody = parseMelody(
      "A4:1 C5:1 F5:1 | E5:2 D5:0.5 C5:0.5 | D5:1.5 E5:0.5 F5:1 | E5:3 | "
      "D5:1 F5:1 Bb5:1 | A5:2 G5:0.5 F5:0.5 | G5:1.5 F5:0.5 E5:1 | F5:3",
      3);
  return melody;
}

std::vector<NamedFile> makeMusic() {
  return {{"title", titleTheme()}, {"day", dayTheme()}, {"night", nightTheme()}};
}

}  // namespace harlo::demo
