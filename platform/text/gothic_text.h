#pragma once
// The text back-end: Shift-JIS text drawn with a heavy fixed-pitch Japanese
// gothic face into a buffer in the surface layout.
//
// The face is the one fontconfig finds for the family "ＭＳ ゴシック" asked for
// with lang=ja, weight 900 and fixed pitch, with an alias that prefers IPAGothic;
// when the answer cannot show Japanese, the first installed font that can.
// FreeType renders it with the cell height as the height of ascender plus
// descender; faces without a heavy weight are emboldened. Every character takes
// a fixed advance: the cell height for a two-byte (full-width) character, half
// of it for a one-byte one, whatever the face says.
//
// Text is decoded as CP932 with iconv. A sequence that does not decode is drawn
// as one replacement glyph of its width and skipped. Glyphs are rendered once
// per font and cached. Drawing is white over what is there, blended by the
// anti-aliased coverage, and deterministic.
//
// Limits: one line only (see drawGothicLine); no kerning, no kinsoku rules.
#include <cstdint>
#include <string>

namespace harlo {

struct GothicFont;

// Where to draw: rows bottom-up, 3 bytes per pixel, `stride` pixels per buffer
// row, `width` x `height` of them visible.
struct TextCanvas {
  uint8_t* pixels;
  int stride;
  int width;
  int height;
};

// A new font with the given cell height, or nullptr when no face can be opened
// (or the height is below 1 or absurd).
GothicFont* openGothicFont(int cellHeight);
void closeGothicFont(GothicFont* font);

// Draws the NUL-terminated Shift-JIS text into the box from (left, top) with the
// given width and the font's cell height, y counted from the top. The line breaks
// at blanks and around full-width characters where the next word would pass the
// box's right edge (a word wider than the whole box breaks between characters);
// a CR or LF ends it. Only that first line is drawn, clipped to the box and the
// canvas.
void drawGothicLine(GothicFont* font, const char* shiftJis, const TextCanvas& canvas, int64_t left, int64_t top,
                    int64_t width);

// The rows, counted from the cell's top, that the ink of the text's characters
// covers when drawn without a clip: [first, end). {0, 0} when nothing has ink.
struct InkRows {
  int first = 0;
  int end = 0;
};
InkRows gothicInkRows(GothicFont* font, const char* shiftJis);

// What the font was made from.
struct GothicFontInfo {
  std::string file;
  std::string family;
  bool emboldened = false;
  int cellHeight = 0;
  int baseline = 0;  // rows from the cell's top to the baseline
};
GothicFontInfo gothicFontInfo(const GothicFont* font);

}  // namespace harlo
