#pragma once
// Small fixture games for the window's tests and benchmarks, written into the
// working directory (a TempGameDir, or the folder a tool was given).
//
// The picture game: a frame and two backs, two characters that blink, a face,
// optionally music, and whole-screen alpha fades between its scenes:
//   start: back1, both characters, message 1 (a fade at the start)
//   Space: back2 with an alpha fade, message 2
//   Space: back1 with an alpha fade, message 3, then around again (or, with
//          `choice`, Space: a choice of two, each ending at its own message).
// The prompt game: a message with an armed decision-key jump, so that the
// prompt blinks, on a frame of one colour.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace harlo::test {

// Colours of the picture game's pictures.
constexpr Rgb frameColour{40, 90, 160};
constexpr Rgb promptFrameColour{200, 120, 40};

struct PictureGameOptions {
  bool music = false;      // a looping MIDI piece from the start
  bool characters = true;  // the two blinking characters
  bool fades = true;       // alpha fades between the scenes (else none)
  bool choice = false;     // after the third scene a choice, instead of going round
};

void writePictureGame(const PictureGameOptions& options = {});
// The first message of the picture game, for tests that look for it (UTF-8).
extern const char* const pictureGameFirstMessage;
void writePromptGame();

// A type 0 MIDI file: `notes` quarter notes at 120 beats a minute.
Bytes makeMidi(int notes);

}  // namespace harlo::test
