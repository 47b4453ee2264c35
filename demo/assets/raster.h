#pragma once
// A small anti-aliased rasteriser for the demo's pictures.
//
// Paths of straight and curved segments are filled with the nonzero rule, with
// 16 sub-scanlines per pixel row and exact horizontal coverage. Paints are solid
// colours or gradients; a mask (a coverage map) can clip any fill. A canvas holds
// premultiplied RGBA in doubles and supports source-over compositing, blur and
// an outline around its silhouette. Everything is deterministic: the arithmetic
// uses only + - * /, sqrt and the functions of exact_math.h.
//
// Limits: canvases are small (the game's pictures are at most 640 x 480); there is
// no stroking of dashed lines, no text, and colours are not gamma-corrected.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace harlo::demo {

// A straight (not premultiplied) colour, each component 0..1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// From 0..255 components.
Rgba rgb(int r, int g, int b, double a = 1.0);
// Linear interpolation of every component, t in 0..1.
Rgba mix(const Rgba& x, const Rgba& y, double t);
// The colour with its red, green and blue scaled by `factor` (alpha kept).
Rgba shade(const Rgba& colour, double factor);
Rgba withAlpha(const Rgba& colour, double alpha);

struct Point {
  double x = 0, y = 0;
};

// x' = a x + c y + e, y' = b x + d y + f.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // This transform followed by `next`.
  Transform then(const Transform& next) const;
  static Transform translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform rotate(double radians);
  // Rotation about a point.
  static Transform rotateAbout(double radians, Point centre);
};

// Closed contours; a contour is closed implicitly by a line from its last point
// to its first.
class Path {
 public:
  Path& moveTo(double x, double y);
  Path& lineTo(double x, double y);
  Path& quadTo(double cx, double cy, double x, double y);
  Path& cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  Path& ellipse(double cx, double cy, double rx, double ry);
  Path& circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }
  Path& rect(double x, double y, double w, double h);
  Path& roundRect(double x, double y, double w, double h, double radius);
  Path& polygon(const std::vector<Point>& points);
  Path& add(const Path& other);
  Path transformed(const Transform& t) const;

  const std::vector<std::vector<Point>>& contours() const { return contours_; }

 private:
  std::vector<Point>& current();
  std::vector<std::vector<Point>> contours_;
};

// Points along a cubic Bezier curve, both ends included.
std::vector<Point> cubicPoints(Point p0, Point p1, Point p2, Point p3, int segments);
// A polyline of width `width` with round joins and ends, as a fillable path.
Path strokePath(const std::vector<Point>& points, double width, bool closed = false);
// A stroke whose width runs from `startWidth` to `endWidth` along the line
// (tapered hair strands and eyelashes).
Path taperedStroke(const std::vector<Point>& points, double startWidth, double endWidth);

// A paint gives the colour at a point of the canvas (pixel centres at +0.5).
using Paint = std::function<Rgba(double x, double y)>;
using Stops = std::vector<std::pair<double, Rgba>>;

Paint solid(const Rgba& colour);
// Colour by the position's projection on the line p0 -> p1 (0 at p0, 1 at p1).
Paint linear(Point p0, Point p1, const Stops& stops);
// Colour by the distance from `centre` (0 at the centre, 1 at `radius`); ry
// scales the vertical axis for elliptical gradients.
Paint radial(Point centre, double radius, const Stops& stops, double verticalScale = 1.0);
Rgba sampleStops(const Stops& stops, double t);

// A coverage map, one value 0..1 per pixel.
struct Mask {
  int width = 0, height = 0;
  std::vector<double> value;
  double at(int x, int y) const { return value[static_cast<size_t>(y) * width + x]; }
};

Mask coverage(const Path& path, int width, int height);
// The product of two masks of the same size.
Mask intersect(const Mask& a, const Mask& b);
// 1 - mask.
Mask invert(const Mask& m);

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  void fill(const Path& path, const Paint& paint, const Mask* clip = nullptr, double opacity = 1.0);
  void fill(const Path& path, const Rgba& colour, const Mask* clip = nullptr, double opacity = 1.0) {
    fill(path, solid(colour), clip, opacity);
  }
  // Paints the whole canvas through a mask.
  void fillMask(const Mask& mask, const Paint& paint, double opacity = 1.0);
  void fillAll(const Paint& paint);
  // Source-over of `top` (same size) onto this canvas.
  void drawOver(const Canvas& top, double opacity = 1.0);
  // Source-over of this canvas onto `bottom`, i.e. places `bottom` underneath.
  void drawUnder(const Canvas& bottom);
  // Adds `top`'s premultiplied colour (light, glow), alpha kept.
  void drawAdd(const Canvas& top, double opacity = 1.0);
  // Gaussian-like blur (three box passes) of all four channels.
  void blur(double radius);
  // Everything outside the mask becomes transparent (the mask scales alpha).
  void clipTo(const Mask& mask);
  // An outline of `colour` and `radius` pixels around the silhouette, drawn
  // under the existing pixels.
  void outline(const Rgba& colour, double radius);
  // The alpha channel as a mask.
  Mask alphaMask() const;

  // Premultiplied pixel access.
  double* pixel(int x, int y) { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }
  const double* pixel(int x, int y) const { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }
  // The straight colour at a pixel (transparent black where alpha is 0).
  Rgba at(int x, int y) const;

 private:
  void blend(int x, int y, const Rgba& colour, double alpha);
  int width_, height_;
  std::vector<double> pixels_;
};

// 8-bit RGB of one pixel.
struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// A finished picture: 8-bit RGB, rows top-down.
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb8> pixels;
  Rgb8& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Rgb8& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint8_t toByte(double v);
// The canvas composited over opaque black.
Picture flatten(const Canvas& canvas);
// A keyed picture for a character: every pixel whose alpha is at least one half
// takes the canvas's own colour, every other pixel the key colour, so the
// silhouette has a hard edge with no blend towards the key. Pixels of the figure
// that happen to equal the key are nudged by one step so they stay visible.
Picture keyed(const Canvas& canvas, Rgb8 key);

// A 24-bit uncompressed BMP file (bottom-up rows padded to 4 bytes).
std::vector<uint8_t> bmpFile(const Picture& picture);

}  // namespace harlo::demo
