#pragma once
// Pixel checks on surfaces for the presenter's and the runner's tests, and
// archive members that hold generated pictures.
#include <functional>
#include <memory>
#include <string>

#include "gfx/surface.h"
#include "tests/support/game_fixture.h"

namespace harlo::test {

// Owns a surface.
struct SurfaceDeleter {
  void operator()(Surface* s) const { destroySurface(s); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;

Rgb pixelOf(const Surface* surface, int x, int y);
// How many pixels of the rectangle are not `colour`.
int pixelsOtherThan(const Surface* surface, int x, int y, int w, int h, Rgb colour);
// True when every pixel of the rectangle is `colour`.
bool filledWith(const Surface* surface, int x, int y, int w, int h, Rgb colour);
// True when the two surfaces hold the same pixels in the rectangle.
bool sameRegion(const Surface* a, const Surface* b, int x, int y, int w, int h);
// A copy of a surface.
SurfacePtr copyOf(const Surface* surface);

// A member of an archive holding a BMP of one colour, or of a colour function.
ArchiveMember bmpMember(const std::string& name, int w, int h, Rgb fill);
ArchiveMember bmpMember(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& colour);

}  // namespace harlo::test
