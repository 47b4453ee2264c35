#include "scene/face_cells.h"

#include "archive/member_stream.h"
#include "gfx/bitmap_loader.h"
#include "gfx/surface.h"
#include "scene/presenter_resources.h"

namespace harlo {
namespace {

FaceCells faces;

// The bytes of a bitmap's headers up to and including biWidth.
constexpr int kHeaderBytes = 22;

// biWidth of member i when it is a bitmap wider than a cell, else 0. The
// loader takes any member that starts "BM" as a picture, whatever the rest.
int64_t wideWidth(MemberStream* stream, int i) {
  int64_t width = 0;
  if (openMemberAt(stream, i) == MemberOpen::memberOpened) {
    uint8_t header[kHeaderBytes];
    readBytes(stream, header, kHeaderBytes, kHeaderBytes);
    if (header[0] == 'B' && header[1] == 'M')
      width = static_cast<int32_t>(header[18] | header[19] << 8 | header[20] << 16 |
                                   static_cast<uint32_t>(header[21]) << 24);
  }
  closeMember(stream);
  return width > faceWidth ? width : 0;
}

void scanHeadersBefore(MemberStream* stream, int i) {
  for (; faces.scanned < i; ++faces.scanned)
    if (const int64_t width = wideWidth(stream, faces.scanned)) faces.wide.push_back({faces.scanned, width});
}

// Draws member `member` as the strip would, seen from the cell whose left edge
// lies `x` pixels right of the member's own; what falls outside is dropped.
void drawMember(Surface* cell, MemberStream* stream, int member, int x) {
  if (openMemberAt(stream, member) == MemberOpen::memberOpened) loadBitmap(cell, x, 0, stream);
  closeMember(stream);
}

}  // namespace

FaceCells& faceCells() { return faces; }

void releaseFaceCells() {
  for (auto& [member, cell] : faces.cells) destroySurface(cell);
  faces = FaceCells{};
}

void openFaceCells() { releaseFaceCells(); }

const Surface* faceCell(int i) {
  MemberStream* stream = presenterResources().faceStream;
  if (!stream || memberSize(stream->archive, i) < 0) return nullptr;
  if (const auto found = faces.cells.find(i); found != faces.cells.end()) return found->second;
  Surface* cell = createSurface(faceWidth, faceHeight);
  if (!cell) return nullptr;
  // The strip's order: the wide members before i that reach this cell, then i.
  scanHeadersBefore(stream, i);
  for (const FaceCells::Wide& w : faces.wide) {
    if (w.member >= i) break;
    const int64_t reach = int64_t{i - w.member} * faceWidth;
    if (w.width > reach) drawMember(cell, stream, w.member, static_cast<int>(-reach));
  }
  drawMember(cell, stream, i, 0);
  faces.cells.emplace(i, cell);
  return cell;
}

}  // namespace harlo
