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
  for (int i = 0; i < maxSharpTextPieces; ++i)
    if (pieceImages.generation[i] == piece.generation && !pieceImages.image[i].isNull()) return pieceImages.image[i];
  // Rows bottom-up: Qt's top-down image of them, turned over.
  const QImage rows(piece.pixels, piece.width, piece.height, piece.stride * 3, QImage::Format_BGR888);
  pieceImages.image[index] = rows.mirrored().convertToFormat(QImage::Format_RGB32);
  pieceImages.generation[index] = piece.generation;
  return pieceImages.image[index];
}

}  // namespace

void paintSharpText(QPainter& painter, const QRect& picture, qreal pixelRatio) {
  const qreal scale = picture.width() * pixelRatio / pictureWidth;
  const int whole = static_cast<int>(std::ceil(scale - 1e-6));
  if (whole < 2) return;
  const int drawnAt = std::min(whole, largestSharpTextScale);
  SharpTextPiece pieces[maxSharpTextPieces];
  const int count = sharpTextPieces(drawnAt, pieces);
  if (count == 0) return;
  const qreal across = picture.width() / qreal(pictureWidth * drawnAt);
  const qreal down = picture.height() / qreal(pictureHeight * drawnAt);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(scale - drawnAt) > 1e-6);
  for (int i = 0; i < count; ++i) {
    const SharpTextPiece& piece = pieces[i];
    const QRectF at(picture.x() + piece.x * across, picture.y() + piece.y * down, piece.width * across,
                    piece.height * down);
    painter.drawImage(at, imageOf(piece, i));
  }
  painter.restore();
}

}  // namespace harlo
