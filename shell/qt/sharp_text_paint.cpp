/*
 * Chooses a whole scale at or above the one on the screen, up to a limit, fetches the text pieces
 * for it and draws those whose 1x pixels are still in the picture. Converted images stay in one
 * cache shared by all calls, found by generation, so an unchanged piece is not converted again at
 * each paint.
 */
#include "shell/qt/sharp_text_paint.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "platform/qt/picture_canvas.h"
#include "shell/sharp_text.h"

namespace harlo {
namespace {

// The pieces as Qt images, kept while their pixels stay the same.
struct PieceImages {
  uint64_t generation[maxSharpTextPieces] = {};
  QImage image[maxSharpTextPieces];
};
PieceImages pieceImages;

const QImage& imageOf(const SharpTextPiece& piece, int index) {
  // All slots are searched, since a piece may come at another index than before. The null check
  // keeps an unused slot, whose generation is 0, from matching.
  for (int i = 0; i < maxSharpTextPieces; ++i)
    if (pieceImages.generation[i] == piece.generation && !pieceImages.image[i].isNull()) return pieceImages.image[i];
  // Rows bottom-up: Qt's top-down image of them, turned over.
  const QImage rows(piece.pixels, piece.width, piece.height, piece.stride * 3, QImage::Format_BGR888);
  // mirrored() copies the pixels, so the kept image does not depend on the piece's buffer, which
  // `rows` only refers to.
  pieceImages.image[index] = rows.mirrored().convertToFormat(QImage::Format_RGB32);
  pieceImages.generation[index] = piece.generation;
  return pieceImages.image[index];
}

// True when `shown` (Format_RGB32) holds the piece's 1x pixels
// (rows bottom-up, blue, green, red).
bool shows(const QImage& shown, const SharpTextPiece& piece) {
  if (piece.shownX < 0 || piece.shownY < 0 || piece.shownX + piece.shownWidth > shown.width() ||
      piece.shownY + piece.shownHeight > shown.height())
    return false;
  for (int y = 0; y < piece.shownHeight; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(piece.shownY + y)) + piece.shownX;
    const uint8_t* bytes = piece.shownPixels + static_cast<size_t>(piece.shownHeight - 1 - y) * piece.shownStride * 3;
    // Bytes 0x10, 0x20, 0x30 match a pixel of 0x302010; its top byte is masked off.
    for (int x = 0; x < piece.shownWidth; ++x, bytes += 3)
      if ((row[x] & 0xFFFFFFu) != ((uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[0])) return false;
  }
  return true;
}

}  // namespace

void paintSharpText(QPainter& painter, const QImage& shown, const QRect& picture, qreal pixelRatio) {
  const qreal scale = picture.width() * pixelRatio / pictureWidth;
  // The small allowance keeps a rounding error from turning 2.0000001 into 3.
  const int whole = static_cast<int>(std::ceil(scale - 1e-6));
  if (whole < 2) return;
  const int drawnAt = std::min(whole, largestSharpTextScale);
  SharpTextPiece pieces[maxSharpTextPieces];
  const int count = sharpTextPieces(drawnAt, pieces);
  if (count == 0) return;
  // Compared as 0xFFRRGGBB pixels, whatever form the picture was kept in.
  const QImage shownAsRgb = shown.format() == QImage::Format_RGB32 ? shown : shown.convertToFormat(QImage::Format_RGB32);
  // Coordinates per piece pixel: a picture 1600 wide with pieces drawn at 3 gives 1600 / 1920, so
  // a piece 60 wide covers 50.
  const qreal across = picture.width() / qreal(pictureWidth * drawnAt);
  const qreal down = picture.height() / qreal(pictureHeight * drawnAt);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(scale - drawnAt) > 1e-6);
  for (int i = 0; i < count; ++i) {
    const SharpTextPiece& piece = pieces[i];
    if (!shows(shownAsRgb, piece)) continue;
    const QRectF at(picture.x() + piece.x * across, picture.y() + piece.y * down, piece.width * across,
                    piece.height * down);
    painter.drawImage(at, imageOf(piece, i));
  }
  painter.restore();
}

}  // namespace harlo
