#pragma once
// One display mode as the platform lists it: what the full-screen mode search
// looks at (shell/full_screen.h) and the Qt back-end reports of its screen.
namespace harlo {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

}  // namespace harlo
