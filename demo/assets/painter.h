#pragma once
// Drawing in a local coordinate system: a canvas and a transform (uniform scale,
// rotation and translation), so that one drawing routine can paint a character
// at full size and again, enlarged, as a face portrait. Gradients and blur radii
// follow the transform.
#include <cmath>

#include "raster.h"

namespace harlo::demo {

class Painter {
 public:
  Painter(Canvas& canvas, Transform transform = {}) : canvas_(canvas), transform_(transform) {
    scale_ = std::sqrt(std::fabs(transform.a * transform.d - transform.b * transform.c));
  }
  Canvas& canvas() { return canvas_; }
  const Transform& transform() const { return transform_; }
  double scale() const { return scale_; }

  Point map(Point p) const { return transform_.apply(p); }
  Path map(const Path& path) const { return path.transformed(transform_); }

  void fill(const Path& path, const Paint& paint, const Mask* clip = nullptr, double opacity = 1.0) {
    canvas_.fill(map(path), paint, clip, opacity);
  }
  void fill(const Path& path, const Rgba& colour, const Mask* clip = nullptr, double opacity = 1.0) {
    canvas_.fill(map(path), solid(colour), clip, opacity);
  }
  void stroke(const std::vector<Point>& points, double width, const Rgba& colour, const Mask* clip = nullptr) {
    fill(strokePath(points, width), colour, clip);
  }
  void taper(const std::vector<Point>& points, double startWidth, double endWidth, const Rgba& colour,
             const Mask* clip = nullptr) {
    fill(taperedStroke(points, startWidth, endWidth), colour, clip);
  }
  Mask mask(const Path& path) const { return coverage(map(path), canvas_.width(), canvas_.height()); }

  Paint linear(Point p0, Point p1, const Stops& stops) const {
    return harlo::demo::linear(map(p0), map(p1), stops);
  }
  Paint radial(Point centre, double radius, const Stops& stops, double verticalScale = 1.0) const {
    return harlo::demo::radial(map(centre), radius * scale_, stops, verticalScale);
  }
  // A soft spot of light or shadow: a filled shape on its own layer, blurred and
  // composited.
  void soft(const Path& path, const Rgba& colour, double blurRadius, const Mask* clip = nullptr,
            bool additive = false) {
    Canvas layer(canvas_.width(), canvas_.height());
    layer.fill(map(path), solid(colour));
    layer.blur(blurRadius * scale_);
    if (clip) layer.clipTo(*clip);
    if (additive) {
      canvas_.drawAdd(layer);
    } else {
      canvas_.drawOver(layer);
    }
  }

 private:
  Canvas& canvas_;
  Transform transform_;
  double scale_ = 1.0;
};

// A curve as points: a cubic Bezier in local coordinates.
inline std::vector<Point> curve(Point p0, Point p1, Point p2, Point p3, int segments = 16) {
  return cubicPoints(p0, p1, p2, p3, segments);
}

}  // namespace harlo::demo
