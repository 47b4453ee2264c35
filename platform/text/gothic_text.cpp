#include "platform/text/gothic_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/text/font_match.h"
#include "platform/text/shift_jis.h"

namespace harlo {
namespace {

// Drawn for a character that does not decode: the geta mark for a two-byte
// one, a question mark for a one-byte one.
constexpr uint32_t kFullReplacement = 0x3013;
constexpr uint32_t kHalfReplacement = 0x3F;
constexpr int kMaxCellHeight = 512;

// One rendered glyph: coverage rows top-down, placed relative to the pen on
// the baseline.
struct Glyph {
  int left = 0;  // columns from the pen to the first coverage column
  int top = 0;   // rows from the first coverage row up to the baseline
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;
};

}  // namespace

struct GothicFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face reads its file through this stream rather than a mapping of it:
  // only the tables FreeType keeps stay in memory, not every page of the
  // file that a glyph or a table touched (a Japanese face is several MB).
  FT_StreamRec stream{};
  int cellHeight = 0;
  int baseline = 0;
  bool embolden = false;
  std::string file;
  std::string family;
  Cp932Decoder decoder;
  std::unordered_map<uint32_t, Glyph> glyphs;  // by Shift-JIS code
};

namespace {

// FreeType's stream callbacks over a C file: a read of `count` bytes at
// `offset` (0 bytes: only a seek, answering 0 when it worked), and the close.
unsigned long readFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  FILE* file = static_cast<FILE*>(stream->descriptor.pointer);
  const bool moved = offset <= static_cast<unsigned long>(INT64_MAX) && fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
  if (count == 0) return moved ? 0 : 1;
  return moved ? std::fread(buffer, 1, count, file) : 0;
}

void closeFontFile(FT_Stream stream) {
  if (FILE* file = static_cast<FILE*>(stream->descriptor.pointer)) std::fclose(file);
  stream->descriptor.pointer = nullptr;
}

// Opens the face over a stream of its file; false (nothing left open) when
// the file cannot be read or is no face.
bool openFace(GothicFont* font, const std::string& path, int index) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  if (fseeko(file, 0, SEEK_END) != 0) {
    std::fclose(file);
    return false;
  }
  const off_t size = ftello(file);
  if (size <= 0 || static_cast<uint64_t>(size) > ULONG_MAX) {
    std::fclose(file);
    return false;
  }
  font->stream = FT_StreamRec{};
  font->stream.size = static_cast<unsigned long>(size);
  font->stream.descriptor.pointer = file;
  font->stream.read = readFontFile;
  font->stream.close = closeFontFile;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &font->stream;
  // On failure FreeType has closed the stream, and so the file.
  if (FT_Open_Face(font->library, &args, index, &font->face) != 0) {
    font->face = nullptr;
    return false;
  }
  return true;
}

int advanceOf(const GothicFont* font, const ShiftJisChar& c) {
  return c.fullWidth() ? font->cellHeight : font->cellHeight / 2;
}

// The glyph's rows that hold ink, top-down from its first coverage row.
InkRows inkRowsOf(const Glyph& glyph) {
  InkRows ink{glyph.rows, 0};
  for (int row = 0; row < glyph.rows; ++row) {
    const auto begin = glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width;
    if (std::any_of(begin, begin + glyph.width, [](uint8_t a) { return a != 0; })) {
      ink.first = std::min(ink.first, row);
      ink.end = row + 1;
    }
  }
  return ink.end == 0 ? InkRows{} : ink;
}

// A few glyphs (a dakuten here and there) reach a row above the cell although
// their ink is no taller than it; such a glyph moves down as far as it must and
// can.
void keepInkInCell(Glyph& glyph, int baseline, int cellHeight) {
  const InkRows ink = inkRowsOf(glyph);
  if (ink.end == 0) return;
  const int inkTop = baseline - glyph.top + ink.first;
  const int inkEnd = baseline - glyph.top + ink.end;
  if (inkTop < 0 && inkEnd < cellHeight) glyph.top -= std::min(-inkTop, cellHeight - inkEnd);
}

Glyph renderGlyph(GothicFont* font, uint32_t codePoint, int advance) {
  Glyph glyph;
  FT_Face face = font->face;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  // Centre the face's own advance in the fixed one (no shift for IPAGothic).
  const FT_Pos shift = (FT_Pos{advance} * 64 - slot->advance.x) / 2;
  // Heavy as a synthetic bold: thickened sideways only, by the strength the
  // synthesis module uses (a 24th of the em). Thickening upwards as well would
  // push the ink of most characters a row above the cell.
  if (font->embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    FT_Outline_EmboldenXY(&slot->outline, strength, 0);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
  glyph.left = slot->bitmap_left + static_cast<int>((shift + (shift >= 0 ? 32 : -32)) / 64);
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
  for (int row = 0; row < glyph.rows; ++row) {
    const unsigned char* from = bitmap.pitch >= 0 ? bitmap.buffer + row * bitmap.pitch
                                                  : bitmap.buffer + (glyph.rows - 1 - row) * -bitmap.pitch;
    std::copy(from, from + glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
  }
  keepInkInCell(glyph, font->baseline, font->cellHeight);
  return glyph;
}

const Glyph& glyphFor(GothicFont* font, const ShiftJisChar& c) {
  auto found = font->glyphs.find(c.code);
  if (found != font->glyphs.end()) return found->second;
  int32_t codePoint = decodeShiftJisChar(font->decoder, c);
  if (codePoint < 0) codePoint = static_cast<int32_t>(c.fullWidth() ? kFullReplacement : kHalfReplacement);
  // Control characters draw nothing.
  Glyph glyph = codePoint < 0x20 ? Glyph{} : renderGlyph(font, static_cast<uint32_t>(codePoint), advanceOf(font, c));
  return font->glyphs.emplace(c.code, std::move(glyph)).first->second;
}

// White over the canvas by coverage, within the clip [x0, x1) x [y0, y1).
void blendGlyph(const Glyph& glyph, const TextCanvas& canvas, int64_t penX, int64_t baselineY, int64_t x0,
                int64_t y0, int64_t x1, int64_t y1) {
  const int64_t gx = penX + glyph.left;
  const int64_t gy = baselineY - glyph.top;
  const int64_t fromX = std::max(gx, x0), toX = std::min(gx + glyph.width, x1);
  const int64_t fromY = std::max(gy, y0), toY = std::min(gy + glyph.rows, y1);
  for (int64_t y = fromY; y < toY; ++y) {
    const uint8_t* coverage = &glyph.coverage[static_cast<size_t>((y - gy) * glyph.width + (fromX - gx))];
    uint8_t* pixel = canvas.pixels + (static_cast<size_t>(canvas.height - 1 - y) * canvas.stride + fromX) * 3;
    for (int64_t x = fromX; x < toX; ++x, ++coverage, pixel += 3) {
      const unsigned a = *coverage;
      if (a == 0) continue;
      for (int i = 0; i < 3; ++i)
        pixel[i] = static_cast<uint8_t>(pixel[i] + ((255u - pixel[i]) * a + 127u) / 255u);
    }
  }
}

struct Placed {
  ShiftJisChar c;
  int64_t x;  // pen position from the box's left edge
};

// The characters of the first line with their pen positions. Blanks advance the
// pen and are break points; every full-width character is a word of its own; a
// run of other one-byte characters is a word. A word that would pass the right
// edge ends the line, unless it is the line's first, which then breaks between
// characters (at least one character shows, clipped).
std::vector<Placed> layOutFirstLine(const GothicFont* font, const uint8_t* text, int64_t boxWidth) {
  std::vector<Placed> line;
  int64_t pen = 0;
  bool wordPlaced = false;
  const uint8_t* at = text;
  while (pen < boxWidth) {
    const ShiftJisChar c = nextShiftJisChar(at);
    if (c.length == 0 || c.lineEnd()) break;
    if (c.blank()) {
      pen += advanceOf(font, c);
      at += c.length;
      continue;
    }
    // Measure the word starting here.
    std::vector<Placed> word;
    int64_t wordPen = pen;
    const uint8_t* end = at;
    for (;;) {
      const ShiftJisChar w = nextShiftJisChar(end);
      if (w.length == 0 || w.lineEnd() || w.blank()) break;
      if (w.fullWidth() && !word.empty()) break;
      word.push_back({w, wordPen});
      wordPen += advanceOf(font, w);
      end += w.length;
      if (w.fullWidth() || wordPen - pen > boxWidth) break;
    }
    if (wordPen <= boxWidth) {
      line.insert(line.end(), word.begin(), word.end());
      pen = wordPen;
      wordPlaced = true;
      at = end;
      continue;
    }
    if (!wordPlaced) {
      for (const Placed& p : word) {
        if (!line.empty() && p.x + advanceOf(font, p.c) > boxWidth) break;
        line.push_back(p);
      }
    }
    break;
  }
  return line;
}

}  // namespace

GothicFont* openGothicFont(int cellHeight) {
  if (cellHeight < 1 || cellHeight > kMaxCellHeight) return nullptr;
  const FontChoice& choice = gothicFontChoice();
  if (!choice.found) return nullptr;
  auto* font = new GothicFont;
  font->cellHeight = cellHeight;
  font->embolden = choice.embolden;
  font->file = choice.file;
  font->family = choice.family;
  if (FT_Init_FreeType(&font->library) != 0) {
    font->library = nullptr;
    closeGothicFont(font);
    return nullptr;
  }
  if (!openFace(font, choice.file, choice.index)) {
    closeGothicFont(font);
    return nullptr;
  }
  FT_Select_Charmap(font->face, FT_ENCODING_UNICODE);
  // The cell height is ascender plus descender, as a font's height is
  // understood where the system comes from.
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, FT_Long{cellHeight} * 64, 0, 0};
  const FT_Long ascender = font->face->ascender;
  const FT_Long span = font->face->ascender - font->face->descender;
  if (FT_Request_Size(font->face, &request) != 0 || span <= 0) {
    closeGothicFont(font);
    return nullptr;
  }
  font->baseline = static_cast<int>((FT_Long{cellHeight} * ascender + span / 2) / span);
  return font;
}

void closeGothicFont(GothicFont* font) {
  if (!font) return;
  if (font->face) FT_Done_Face(font->face);
  if (font->library) FT_Done_FreeType(font->library);
  delete font;
}

void drawGothicLine(GothicFont* font, const char* shiftJis, const TextCanvas& canvas, int64_t left, int64_t top,
                    int64_t width) {
  if (!font || !shiftJis || !canvas.pixels || width <= 0) return;
  const int64_t x0 = std::max<int64_t>(left, 0);
  const int64_t y0 = std::max<int64_t>(top, 0);
  const int64_t x1 = std::min<int64_t>(left + width, canvas.width);
  const int64_t y1 = std::min<int64_t>(top + font->cellHeight, canvas.height);
  if (x1 <= x0 || y1 <= y0) return;
  const std::vector<Placed> line = layOutFirstLine(font, reinterpret_cast<const uint8_t*>(shiftJis), width);
  for (const Placed& p : line)
    blendGlyph(glyphFor(font, p.c), canvas, left + p.x, top + font->baseline, x0, y0, x1, y1);
}

InkRows gothicInkRows(GothicFont* font, const char* shiftJis) {
  InkRows cell;
  if (!font || !shiftJis) return cell;
  for (const uint8_t* at = reinterpret_cast<const uint8_t*>(shiftJis);;) {
    const ShiftJisChar c = nextShiftJisChar(at);
    if (c.length == 0) break;
    at += c.length;
    const Glyph& glyph = glyphFor(font, c);
    const InkRows ink = inkRowsOf(glyph);
    if (ink.end == 0) continue;
    const int top = font->baseline - glyph.top;
    cell = cell.end == 0 ? InkRows{top + ink.first, top + ink.end}
                         : InkRows{std::min(cell.first, top + ink.first), std::max(cell.end, top + ink.end)};
  }
  return cell;
}

GothicFontInfo gothicFontInfo(const GothicFont* font) {
  if (!font) return {};
  return {font->file, font->family, font->embolden, font->cellHeight, font->baseline};
}

}  // namespace harlo
