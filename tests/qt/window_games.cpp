/*
 * Builds two small games entirely from code: pictures computed pixel by pixel, a MIDI tune
 * assembled byte by byte, and a script joined from text. The names given to the archive entries
 * are the ones the script's commands use, so both must change together. Scripts are composed in
 * UTF-8 and converted to Shift-JIS as a whole just before writing.
 */
#include "tests/qt/window_games.h"

namespace harlo::test {
namespace {

// Tiles of 40 by 30 pixels alternate in blue: (40, 0) gives 200, (40, 30) gives 60. Over 640 by
// 300 pixels red reaches 213 and green 255, so nothing overflows a byte.
Rgb backPattern1(int x, int y) {
  return Rgb{static_cast<uint8_t>(x / 3), static_cast<uint8_t>(y * 255 / 299), static_cast<uint8_t>(((x / 40) + (y / 30)) % 2 ? 200 : 60)};
}

Rgb backPattern2(int x, int y) {
  return Rgb{static_cast<uint8_t>(255 - x / 3), static_cast<uint8_t>(128 + ((x ^ y) & 63)), static_cast<uint8_t>(y % 256)};
}

// A character on a key colour (its top-left pixel): a filled figure with two
// eyes that the wink picture closes.
Bytes character(bool wink) {
  // The corner (0, 0) lies outside head and body, which keeps it in the key colour. Both eyes lie
  // inside the head, so only their colour differs between the two pictures.
  return makeBmp(320, 300, [wink](int x, int y) {
    const Rgb key{255, 0, 255};
    const int dx = x - 160, dy = y - 120;
    const bool head = dx * dx + dy * dy < 70 * 70;
    const bool body = y > 190 && x > 90 && x < 230;
    if (!head && !body) return key;
    const bool eye = (y > 100 && y < 120) && ((x > 125 && x < 145) || (x > 175 && x < 195));
    if (eye) return wink ? Rgb{230, 190, 160} : Rgb{20, 20, 40};
    return Rgb{230, 190, 160};
  });
}

// High byte first, as MIDI files require: 480 becomes 01 E0.
void append16(Bytes& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void append32(Bytes& out, unsigned v) {
  append16(out, v >> 16);
  append16(out, v & 0xFFFF);
}

}  // namespace

const char* const pictureGameFirstMessage = "窓のテスト、最初の場面です。";

Bytes makeMidi(int notes) {
  Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 120 beats a minute
                 0x00, 0xC0, 0x00};                          // piano
  const uint8_t scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
  for (int i = 0; i < notes; ++i) {
    const uint8_t note = scale[i % 8];
    // The pause before the note's end is a variable-length number: 83 60 is 3 * 128 + 96 = 480
    // ticks, one quarter note.
    track.insert(track.end(), {0x00, 0x90, note, 0x60, 0x83, 0x60, 0x80, note, 0x40});  // 480 ticks
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  Bytes midi = {'M', 'T', 'h', 'd'};
  append32(midi, 6);
  append16(midi, 0);    // format 0
  append16(midi, 1);    // one track
  append16(midi, 480);  // ticks a quarter note
  midi.insert(midi.end(), {'M', 'T', 'r', 'k'});
  // The chunk's length precedes its data, so the track is finished in its own buffer first; 32
  // notes make 10 + 32 * 9 + 4 = 302 bytes.
  append32(midi, static_cast<unsigned>(track.size()));
  midi.insert(midi.end(), track.begin(), track.end());
  return midi;
}

// The options change only the script; the archives are written in full either way.
void writePictureGame(const PictureGameOptions& options) {
  writeTestArchive("ga", {
                             {"frame", makeBmp(640, 480, frameColour)},
                             {"back1", makeBmp(640, 300, backPattern1)},
                             {"back2", makeBmp(640, 300, backPattern2)},
                             {"chara", character(false)},
                             {"wchara", character(true)},
                         });
  writeTestArchive("fa", {{"face1", makeBmp(130, 150, Rgb{250, 240, 200})}});
  writeTestArchive("wa", {{"bgm", makeMidi(32)}});

  const std::string characters = options.characters ? "#charl chara\n#charr chara\n" : "";
  const std::string fade = options.fades ? "#mixkind alpha\n#fade all\n" : "";
  std::string script = "#title 窓のテスト\n#frame frame\n#back back1\n" + characters + "#face face1\n";
  if (options.music) script += "#midi bgm\n";
  script += fade + "@" + pictureGameFirstMessage + "\n.\n";
  // The label stands at the second scene, so going round skips the title, frame, face and music
  // commands.
  script += "#label loop\n#back back2\n" + characters + fade + "@二番目の場面。\n.\n";
  script += "#back back1\n" + characters + fade + "@三番目の場面。\n.\n";
  script += options.choice ? "!\n右へ,right\n左へ,left\n!\n#label right\n@右。\n.\n#label left\n@左。\n.\n" : "#jamp loop\n";
  writeScript(shiftJis(script));
}

void writePromptGame() {
  writeTestArchive("ga", {{"frame", makeBmp(640, 480, promptFrameColour)}});
  // The wait after autojamp holds the message for 30 s instead of the armed
  // jump's one second.
  writeScript(shiftJis("#frame frame\n#message on\n#autojamp jumped\n#wait 30\n@決定キーで先へ。\n.\n@まだ。\n.\n"
                       "#label jumped\n#autojamp off\n@跳んだ先。\n.\n"));
}

}  // namespace harlo::test
