/*
 * Puts a bottom-up 24-bit picture on a Qt painter by one of two routes. beginPaint decides whether
 * rows can go straight into the painter's own image, drawPixels converts them there or into
 * image_, and endPaint adds the bars or has Qt draw image_. The free functions hold the geometry:
 * pictureRect places the picture, and pictureFromArea and areaFromPicture convert points with
 * opposite rounding so that they agree with each other.
 */
#include "platform/qt/picture_canvas.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>

#include "platform/qt/rgb32_rows.h"

namespace harlo {
namespace {

// C++ division rounds towards zero, which would pull points just left of or above the picture onto
// its first pixel. -640 / 1440 gives 0, lowered here to -1. `b` must not be 0.
int floorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

int ceilDiv(long long a, long long b) { return -floorDiv(-a, b); }

void paintBars(QPainter& painter, const QRect& area, const QRect& target) {
  for (const QRect& bar : QRegion(area).subtracted(QRegion(target))) painter.fillRect(bar, Qt::black);
}

}  // namespace

PictureCanvas::PictureCanvas() = default;

const QImage& PictureCanvas::image() const {
  if (image_.isNull()) {
    image_ = QImage(pictureWidth, pictureHeight, QImage::Format_RGB32);
    image_.fill(Qt::black);
  }
  return image_;
}

void PictureCanvas::beginPaint(QPainter& painter, const QRect& target) {
  // Forgets the previous paint first, so each early return below leaves the slower route through
  // image_ selected.
  device_ = nullptr;
  drewIntoDevice_ = false;
  if (target.size() != QSize(pictureWidth, pictureHeight)) return;
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return;
  auto* image = static_cast<QImage*>(device);
  // Only a device whose words are 0xAARRGGBB at one device pixel a pixel, and
  // whose memory is its own (writing a shared one would detach it under the
  // painter); the painter's transform must only move by whole pixels.
  if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
      image->devicePixelRatio() != 1.0 || !image->isDetached())
    return;
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
      transform.dy() != std::floor(transform.dy()))
    return;
  const QPoint at = target.topLeft() + QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
  // Rows are written through scanLine, past the painter's clipping, so the whole target has to lie
  // inside the image.
  if (!image->rect().contains(QRect(at, target.size()))) return;
  device_ = image;
  deviceAt_ = at;
}

void PictureCanvas::drawPixels(const uint8_t* pixels, int stride, int width, int height, int x, int y) {
  // `stride` counts pixels, not bytes: it is multiplied by 3 below together with the column.
  if (!pixels || width <= 0 || height <= 0 || stride < width) return;
  const int left = std::max(x, 0);
  const int right = std::min(x + width, pictureWidth);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + height, pictureHeight);
  if (right <= left) return;
  static const Rgb32Rows convert = bestRgb32Rows();
  if (!device_) image();  // made, if it was not yet
  QImage& to = device_ ? *device_ : image_;
  const QPoint offset = device_ ? deviceAt_ : QPoint(0, 0);
  for (int row = top; row < bottom; ++row) {
    // Source rows are stored bottom-up.
    const int sourceRow = height - 1 - (row - y);
    // With height 480 and y = -10, screen row 0 reads source row 469, the eleventh from the top of
    // the picture. `left - x` skips the columns clipped off on the left.
    const uint8_t* source = pixels + (static_cast<size_t>(sourceRow) * stride + (left - x)) * 3;
    auto* target = reinterpret_cast<uint32_t*>(to.scanLine(offset.y() + row)) + offset.x() + left;
    convert(target, source, right - left);
  }
  if (device_) drewIntoDevice_ = true;
}

void PictureCanvas::endPaint(QPainter& painter, const QRect& area, const QRect& target) {
  // If drawPixels wrote nothing into the device, the last picture kept in image_ is painted
  // instead.
  if (device_ && drewIntoDevice_) {
    paintBars(painter, area, target);
  } else {
    paintPicture(painter, image(), area, target);
  }
  // Later drawPixels calls must not write into a device whose paint is over. drewIntoDevice_ is
  // kept, because pictureInImage reads it after this.
  device_ = nullptr;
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
  // For 1920 x 1080 the full width would need 1440 rows, so the height is held at 1080 and the
  // width becomes 1440, with bars of 240 on the left and right.
  int h = static_cast<int>(static_cast<long long>(width) * pictureHeight / pictureWidth);
  if (h > height) {
    h = height;
    w = static_cast<int>(static_cast<long long>(height) * pictureWidth / pictureHeight);
  }
  return QRect((width - w) / 2, (height - h) / 2, w, h);
}

QPoint pictureFromArea(QPoint point, const QRect& picture) {
  if (picture.width() <= 0 || picture.height() <= 0) return point;
  // With a picture 1440 wide at x = 240, area x 239 gives -1, outside the picture, and 243 gives
  // 1.
  return QPoint(floorDiv(static_cast<long long>(point.x() - picture.x()) * pictureWidth, picture.width()),
                floorDiv(static_cast<long long>(point.y() - picture.y()) * pictureHeight, picture.height()));
}

// Rounds up to undo the floor of pictureFromArea: with the same picture, x 1 starts 2.25 pixels
// in, so it gives 243, while 242 still maps back to 0.
QPoint areaFromPicture(QPoint point, const QRect& picture) {
  return QPoint(picture.x() + ceilDiv(static_cast<long long>(point.x()) * picture.width(), pictureWidth),
                picture.y() + ceilDiv(static_cast<long long>(point.y()) * picture.height(), pictureHeight));
}

void paintPicture(QPainter& painter, const QImage& image, const QRect& area, const QRect& target) {
  paintBars(painter, area, target);
  // Whole means the same integer factor both ways: 1280 x 960 stays sharp, 1440 x 1080 is
  // smoothed.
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
