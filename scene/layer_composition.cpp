#include "scene/layer_composition.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "archive/member_stream.h"
#include "gfx/bitmap_loader.h"
#include "gfx/surface.h"
#include "platform/core/trace.h"
#include "scene/blink.h"
#include "scene/face_cells.h"
#include "scene/presenter_resources.h"
#include "script/scene_state.h"

namespace harlo {
namespace {

// The first byte of row y (counted from the top) of a bottom-up surface.
uint8_t* rowAt(const Surface* surface, int y) {
  return surface->pixels + static_cast<size_t>(surface->height - 1 - y) * surface->stride * 3;
}

// to[i] = from[i] >> 1 for n bytes, eight at a time: the shift of a 64-bit word
// with each byte's top bit cleared halves all eight bytes at once.
void halveBytes(const uint8_t* from, uint8_t* to, size_t n) {
  constexpr uint64_t lowSeven = 0x7F7F7F7F7F7F7F7Full;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, from + i, 8);
    word = (word >> 1) & lowSeven;
    std::memcpy(to + i, &word, 8);
  }
  for (; i < n; ++i) to[i] = static_cast<uint8_t>(from[i] >> 1);
}

void tracePictureMiss(int slot, const char* name, bool opened) {
  const char* word = slot == slotFrame   ? "frame"
                     : slot == slotBack  ? "back"
                     : slot == slotCharl ? "charl"
                     : slot == slotCharr ? "charr"
                     : slot == slotWinkl ? "winkl"
                                         : "winkr";
  if (opened)
    trace("picture %s (%s) in ga is not a BMP: nothing drawn", name, word);
  else
    trace("picture %s (%s) is not in ga", name, word);
}

// A face is drawn again whenever the scene redraws it; its miss is told once
// until another face is asked for.
void traceFace(const char* name, bool found) {
  static char lastMissed[nameSize + 1] = "";
  if (found || !name || !*name) {
    lastMissed[0] = '\0';
    return;
  }
  if (std::strcmp(lastMissed, name) == 0) return;
  std::snprintf(lastMissed, sizeof lastMissed, "%s", name);
  trace("face %s is not in fa", name);
}

bool nameIs(int slot, const char* word) {
  const char* name = slotName(slot);
  return name && std::strcmp(name, word) == 0;
}

// One character half: a character drawn over what the half held, or the half
// blacked out when the name is "clear" or the picture is missing.
void loadCharacter(int slot, int x, int32_t& shown, BlinkClock& clock) {
  Surface* charlayer = presenterResources().charlayer;
  if (!nameIs(slot, "clear") && loadPicture(charlayer, slot, x, 0)) {
    shown = 1;
  } else {
    fillRect(charlayer, x, 0, halfWidth, upperHeight, 0, 0, 0);
    shown = 0;
  }
  clock.phase = 0;
}

void loadWink(int slot, int x, BlinkClock& clock) {
  Surface* winklayer = presenterResources().winklayer;
  if (loadPicture(winklayer, slot, x, 0)) {
    startBlink(clock);
  } else {
    fillRect(winklayer, x, 0, halfWidth, upperHeight, 0, 0, 0);
    clock.phase = 0;
  }
  clearSlot(slot);
}

void drawFace(Surface* target) {
  const PresenterResources& r = presenterResources();
  const char* name = slotName(slotFace);
  const int i = r.faceStream && name ? findMember(r.faceStream, name) : -1;
  if (tracing()) [[unlikely]] traceFace(name, i >= 0);
  if (const Surface* cell = i >= 0 ? faceCell(i) : nullptr) {
    blit(target, cell, faceX, faceY, 0, 0, faceWidth, faceHeight);
  } else {
    blit(target, r.framelayer, faceX, faceY, faceX, faceY, faceWidth, faceHeight);
  }
}

struct LayerMarks {
  bool frame = false, back = false, left = false, right = false, face = false;
};
constexpr LayerMarks allLayers{true, true, true, true, true};

// The marked layers, in the scene's drawing order; reads the layers and the
// presenter state, changes neither.
void drawLayers(Surface* target, const LayerMarks& marks) {
  const PresenterResources& r = presenterResources();
  const PresenterState& p = presenterState();
  if (marks.frame) blit(target, r.framelayer, 0, 0, 0, 0, screenWidth, screenHeight);
  if (marks.back && p.backshown == 1) blit(target, r.backlayer, 0, 0, 0, 0, screenWidth, upperHeight);
  if (marks.left && p.charlshown == 1) blitKeyed(target, r.charlayer, 0, 0, 0, 0, halfWidth, upperHeight);
  if (marks.right && p.charrshown == 1)
    blitKeyed(target, r.charlayer, halfWidth, 0, halfWidth, 0, halfWidth, upperHeight);
  if (marks.face) drawFace(target);
}

void paintMask(Surface* target, int mode) {
  PresenterState& p = presenterState();
  if (p.paintmode != mode) {
    if (mode == 1) clearBlack(target);
    else clearWhite(target);
  }
  p.paintmode = mode;
  clearSlot(slotFrame);
  clearSlot(slotBack);
  clearSlot(slotCharr);
  clearSlot(slotCharl);
}

}  // namespace

bool loadPicture(Surface* layer, int slot, int x, int y) {
  MemberStream* stream = presenterResources().pictureStream;
  if (!stream) return false;
  const char* name = slotName(slot);
  const bool opened = name && openMember(stream, name) == MemberOpen::memberOpened;
  const bool drawn = opened && loadBitmap(layer, x, y, stream);
  closeMember(stream);
  // An empty name (nothing named yet, as after a restart) is no miss.
  if (!drawn && tracing() && name && *name) [[unlikely]]
    tracePictureMiss(slot, name, opened);
  return opened;
}

void loadLayers() {
  PresenterResources& r = presenterResources();
  PresenterState& p = presenterState();
  if (getSlot(slotFrame) == 1) {
    clearBlack(r.framelayer);
    loadPicture(r.framelayer, slotFrame, 0, 0);
  }
  if (getSlot(slotBack) == 1) {
    if (nameIs(slotBack, "clear")) {
      p.backshown = 0;
    } else if (nameIs(slotBack, "black")) {
      clearBlack(r.backlayer);
      p.backshown = 1;
    } else {
      clearBlack(r.backlayer);
      p.backshown = loadPicture(r.backlayer, slotBack, 0, 0) ? 1 : 0;
    }
  }
  if (getSlot(slotCharl) == 1) loadCharacter(slotCharl, 0, p.charlshown, blinkl());
  if (getSlot(slotCharr) == 1) loadCharacter(slotCharr, halfWidth, p.charrshown, blinkr());
  if (getSlot(slotWinkl) == 1) loadWink(slotWinkl, 0, blinkl());
  if (getSlot(slotWinkr) == 1) loadWink(slotWinkr, halfWidth, blinkr());
}

void composeScene(Surface* target) {
  const int mask = getSlot(slotMask);
  if (mask == 1 || mask == 2) {
    paintMask(target, mask);
    return;
  }
  if (mask != 0) return;

  PresenterState& p = presenterState();
  LayerMarks marks;
  if (getSlot(slotFrame) == 1) {
    marks = allLayers;
    clearSlot(slotFrame);
  }
  if (getSlot(slotBack) == 1) {
    marks = allLayers;
    clearSlot(slotBack);
  }
  if (getSlot(slotCharr) == 1 || getSlot(slotCharl) == 1) {
    marks.back = marks.left = marks.right = marks.face = true;
    clearSlot(slotCharr);
    clearSlot(slotCharl);
  }
  if (getSlot(slotFace) == 1) {
    marks.face = true;
    clearSlot(slotFace);
  }
  if (p.paintmode != 0) {
    marks = allLayers;
    p.paintmode = 0;
  }
  drawLayers(target, marks);
  if (marks.frame) buildBoxBackgrounds();
}

void composeSceneCopy(Surface* target) {
  const int mask = getSlot(slotMask);
  if (mask == 1) clearBlack(target);
  if (mask == 2) clearWhite(target);
  if (mask != 0) return;
  drawLayers(target, allLayers);
  drawClosedEyes(target);
}

void buildBoxBackgrounds() {
  PresenterResources& r = presenterResources();
  const auto [x, y, width, height] = textBoxGeometry();
  blit(r.boxplain, r.framelayer, 0, 0, x, y, width, height);
  const Surface* frame = r.framelayer;
  Surface* dark = r.boxdark;
  if (!dark || !frame) return;
  // Pixel by pixel within the part of the box that lies in both surfaces; the
  // rest of boxdark keeps what it held, as boxplain does outside the copy.
  // In 64 bits: a box read from a damaged save may hold any 32-bit values.
  const int64_t bx = x, by = y;
  const int64_t iEnd = std::min<int64_t>({width, dark->width, frame->width - bx});
  const int64_t jEnd = std::min<int64_t>({height, dark->height, frame->height - by});
  const int64_t iStart = std::max<int64_t>(0, -bx);
  const int64_t jStart = std::max<int64_t>(0, -by);
  if (iEnd <= iStart) return;
  const size_t rowBytes = static_cast<size_t>(iEnd - iStart) * 3;
  for (int64_t j = jStart; j < jEnd; ++j) {
    const uint8_t* from = rowAt(frame, static_cast<int>(by + j)) + (bx + iStart) * 3;
    uint8_t* to = rowAt(dark, static_cast<int>(j)) + iStart * 3;
    halveBytes(from, to, rowBytes);
  }
}

}  // namespace harlo
