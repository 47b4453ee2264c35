#pragma once
// The presenter's resources: nine surfaces, three archive streams and the small
// presenter state record, alive from the engine's start to its shutdown.
//
// The game driver creates and releases them; layer composition, the text box,
// the blink and the scene update use them by name. Any of them may be absent
// (nullptr): the driver refuses to run without the seven surfaces it needs, and
// every user skips `boxdark` and a stream that is missing. The face portraits
// are cells made as they are first shown (face_cells.h), not a surface here.
#include <cstdint>

namespace harlo {

struct Surface;
struct MemberStream;

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int upperHeight = 300;  // the back and character area
constexpr int halfWidth = 320;    // one character's half
constexpr int faceWidth = 130;    // one face's cell
constexpr int faceHeight = 150;
constexpr int faceX = 16;  // where the face is drawn in the scene
constexpr int faceY = 316;
constexpr int fontHeight = 22;  // screen's font, and so the text-box row pitch

struct PresenterResources {
  Surface* screen;      // 640 x 480, what the window shows; text font 22
  Surface* stage;       // 640 x 480, a newly composed scene (kept between transitions)
  Surface* framelayer;  // 640 x 480, the frame picture
  Surface* backlayer;   // 640 x 300, the back picture
  Surface* charlayer;   // 640 x 300, charl in the left half, charr in the right
  Surface* winklayer;   // 640 x 300, the characters with closed eyes
  Surface* boxplain;    // 640 x 480, the frame's text-box area at its top-left
  Surface* boxdark;     // 640 x 480, the same at half brightness
  MemberStream* pictureStream;  // "ga"
  MemberStream* soundStream;    // "wa"
  MemberStream* faceStream;     // "fa"
};

struct PresenterState {
  int32_t fadeguard;   // a transition was started: the next update ignores its input
  int32_t paintmode;   // 0 changes only, 1 painted black, 2 painted white, 3 redraw all
  int32_t backshown;   // backlayer is to be drawn
  int32_t charlshown;  // the left half of charlayer holds a character
  int32_t charrshown;
  int32_t highlight;   // the highlighted choice, -1 for none
};

// The text box's rectangle as the scene state holds it now.
struct TextBoxGeometry {
  int x;
  int y;
  int width;
  int height;
};
TextBoxGeometry textBoxGeometry();

// The one instance of each.
PresenterResources& presenterResources();
PresenterState& presenterState();
// The presenter state's start values (highlight -1, the rest 0).
void resetPresenterState();

}  // namespace harlo
