#pragma once
// The face portraits of "fa", each loaded when it is first shown and then kept.
//
// The game's faces are laid out as one strip (faces x 130) x 150: member i of
// the archive drawn at x = i x 130, in index order, so that a picture wider than
// a cell runs on into the cells after it until a later member covers it, and a
// member that is no bitmap leaves its cell as the members before it left it
// (black, unless a wide one ran into it). The face shown is cell i of that strip.
// Here each cell is made on its own, when first asked for, with exactly the
// pixels the strip would hold there: the member itself, drawn over whatever the
// wide members before it bring into the cell. So no strip is ever made: the
// number of faces has no limit but the archive's (a strip past 252 faces would
// exceed the largest surface), start-up reads no face, and the memory for faces
// is one 130 x 150 cell per face shown. Nor is the archive's index asked for
// its member count: a face's name reads the archive's headers only up to it
// (archive_index.h), so start-up reads no more of "fa" than its first face.
//
// Which members are wide is learnt from their headers, each read once, the
// first time a cell after it is made: showing face i first reads the headers of
// the members before i that were not read yet (a few microseconds each).
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace harlo {

struct Surface;

struct FaceCells {
  // Cells exist for the face archive's entries, 0 .. memberCount - 1.
  std::unordered_map<int32_t, Surface*> cells;  // the cells made so far, by member
  // Members 0 .. scanned - 1 have had their headers read; `wide` holds those
  // among them that draw into the cell after their own, in index order.
  int32_t scanned = 0;
  struct Wide {
    int32_t member;
    int64_t width;  // biWidth
  };
  std::vector<Wide> wide;
};

// The one instance.
FaceCells& faceCells();
// Forgets every cell (releasing them), for the face stream of the presenter.
void openFaceCells();
void releaseFaceCells();
// Cell i, made now if it was not yet: nullptr when i is not a member, there is
// no face stream, or memory runs out.
const Surface* faceCell(int i);

}  // namespace harlo
