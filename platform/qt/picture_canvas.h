#pragma once
// The game's 640 x 480 picture in a Qt window.
//
// PictureCanvas is the WindowCanvas that the window procedure paints `screen`
// into: it keeps the last picture as a QImage in the widget's own pixel format,
// so that the widget only copies (at 1x) or scales it. Pixels outside the
// picture's 640 x 480 are clipped away.
//
// The picture goes at an integer scale into the top-left of the window, with
// sharp pixels; in full screen it fills the screen with its aspect kept and
// black bars on two sides. The pointer maps back to picture coordinates with the
// same geometry; a point on a bar maps outside 0..639 x 0..479.
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include "platform/core/main_window.h"

class QPainter;

namespace harlo {

constexpr int pictureWidth = 640;
constexpr int pictureHeight = 480;

// A paint of the window goes: beginPaint, the window procedure's paint (which
// hands `screen` to drawPixels), endPaint. Where the picture is shown at 1x on a
// plain 32-bit raster device (the widget's backing store), drawPixels writes the
// rows there itself, flipped and turned into 0xFFRRGGBB in one pass, and
// nothing else is copied; otherwise it writes them into image(), and endPaint
// has Qt copy or scale that. Outside a paint, drawPixels writes into image().
class PictureCanvas final : public WindowCanvas {
 public:
  PictureCanvas();
  void beginPaint(QPainter& painter, const QRect& target);
  void drawPixels(const uint8_t* pixels, int stride, int width, int height, int x, int y) override;
  // Paints what beginPaint could not write itself, and the black bars of `area`.
  void endPaint(QPainter& painter, const QRect& area, const QRect& target);
  // After endPaint: the picture just painted is in image() (it was not written
  // straight into the device).
  bool pictureInImage() const { return !drewIntoDevice_; }
  // The last picture drawn outside a paint or through Qt (not the ones
  // written straight into the device); black before the first.
  const QImage& image() const;

 private:
  // Made when first needed: paints at 1x never need it.
  mutable QImage image_;
  QImage* device_ = nullptr;  // during a paint: the device written straight into
  QPoint deviceAt_;           // where the picture's top-left pixel goes in it
  bool drewIntoDevice_ = false;
};

// Where the picture goes in an area of `area` pixels: at `scale` from the top
// left, or, when `fill` is set, as large as fits with its aspect kept, centred.
QRect pictureRect(QSize area, int scale, bool fill);
// A point of the area in picture coordinates (floor of the scaled position).
QPoint pictureFromArea(QPoint point, const QRect& picture);
// A picture point in area coordinates: the first area pixel that maps to it.
QPoint areaFromPicture(QPoint point, const QRect& picture);
// Paints `image` into `target`: the area outside it black, the picture with
// sharp pixels when the scale is a whole number and smoothed otherwise.
void paintPicture(QPainter& painter, const QImage& image, const QRect& area, const QRect& target);

}  // namespace harlo
