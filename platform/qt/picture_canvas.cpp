#include "platform/qt/picture_canvas.h"

#include <QtGui/QPainter>
#include <QtGui/QRegion>

#include <algorithm>
#include <bit>
#include <cstring>

namespace harlo {
namespace {

int floorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

int ceilDiv(long long a, long long b) { return -floorDiv(-a, b); }

}  // namespace

PictureCanvas::PictureCanvas() : image_(pictureWidth, pictureHeight, QImage::Format_RGB32) {
  image_.fill(Qt::black);
}

void PictureCanvas::drawPixels(const uint8_t* pixels, int stride, int width, int height, int x, int y) {
  if (!pixels || width <= 0 || height <= 0 || stride < width) return;
  const int left = std::max(x, 0);
  const int right = std::min(x + width, pictureWidth);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + height, pictureHeight);
  for (int row = top; row < bottom; ++row) {
    // Source rows are stored bottom-up.
    const int sourceRow = height - 1 - (row - y);
    const uint8_t* source = pixels + (static_cast<size_t>(sourceRow) * stride + (left - x)) * 3;
    auto* target = reinterpret_cast<uint32_t*>(image_.scanLine(row)) + left;
    // Four pixels are twelve bytes, three little-endian words: b0 g0 r0 b1,
    // g1 r1 b2 g2, r2 b3 g3 r3. Each pixel is 0xFFRRGGBB, taken from them by
    // shifts. The rest of a row goes byte by byte, so nothing past the row is read.
    const int count = right - left;
    int i = 0;
    for (; std::endian::native == std::endian::little && i + 4 <= count; i += 4, source += 12, target += 4) {
      uint32_t w[3];
      std::memcpy(w, source, sizeof w);
      target[0] = w[0] | 0xFF000000u;
      target[1] = (w[0] >> 24) | (w[1] << 8) | 0xFF000000u;
      target[2] = (w[1] >> 16) | (w[2] << 16) | 0xFF000000u;
      target[3] = (w[2] >> 8) | 0xFF000000u;
    }
    for (; i < count; ++i, source += 3) {
      *target++ = 0xFF000000u | (uint32_t{source[2]} << 16) | (uint32_t{source[1]} << 8) | source[0];
    }
  }
}

QRect pictureRect(QSize area, int scale, bool fill) {
  if (!fill) {
    scale = std::max(scale, 1);
    return QRect(0, 0, pictureWidth * scale, pictureHeight * scale);
  }
  const int width = area.width();
  const int height = area.height();
  if (width <= 0 || height <= 0) return QRect(0, 0, pictureWidth, pictureHeight);
  // The largest 4:3 rectangle that fits; the bars share what is left.
  int w = width;
  int h = static_cast<int>(static_cast<long long>(width) * pictureHeight / pictureWidth);
  if (h > height) {
    h = height;
    w = static_cast<int>(static_cast<long long>(height) * pictureWidth / pictureHeight);
  }
  return QRect((width - w) / 2, (height - h) / 2, w, h);
}

QPoint pictureFromArea(QPoint point, const QRect& picture) {
  if (picture.width() <= 0 || picture.height() <= 0) return point;
  return QPoint(floorDiv(static_cast<long long>(point.x() - picture.x()) * pictureWidth, picture.width()),
                floorDiv(static_cast<long long>(point.y() - picture.y()) * pictureHeight, picture.height()));
}

QPoint areaFromPicture(QPoint point, const QRect& picture) {
  return QPoint(picture.x() + ceilDiv(static_cast<long long>(point.x()) * picture.width(), pictureWidth),
                picture.y() + ceilDiv(static_cast<long long>(point.y()) * picture.height(), pictureHeight));
}

void paintPicture(QPainter& painter, const QImage& image, const QRect& area, const QRect& target) {
  const QRegion bars = QRegion(area).subtracted(QRegion(target));
  for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
  const bool whole = target.width() % pictureWidth == 0 && target.height() % pictureHeight == 0 &&
                     target.width() / pictureWidth == target.height() / pictureHeight;
  if (target.size() == image.size()) {
    painter.drawImage(target.topLeft(), image);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !whole);
    painter.drawImage(target, image);
  }
}

}  // namespace harlo
