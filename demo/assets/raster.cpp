/*
 * Draws shapes with smooth edges onto floating-point canvases and turns the results into 24-bit
 * BMP bytes. Path stores contours already flattened to points, and strokes are paths built from
 * quads and discs. rasterise() converts a path to coverage for each pixel, which Canvas::fill
 * combines with a Paint asked for its colour at the pixel's centre. Canvas pixels hold colour
 * already multiplied by alpha; blending, blur and clipping depend on this, and Canvas::at divides
 * it out again. A finished canvas passes through flatten() or keyed() to bmpFile().
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

#include "exact_math.h"

namespace harlo::demo {

Rgba rgb(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// Mixes alpha along with the colour. `t` is not limited, so values outside 0 to 1 extrapolate.
Rgba mix(const Rgba& x, const Rgba& y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// A factor above 1 lightens. Each channel is capped separately, so a strong factor can shift the
// hue as well.
Rgba shade(const Rgba& colour, double factor) {
  return {clamp01(colour.r * factor), clamp01(colour.g * factor), clamp01(colour.b * factor), colour.a};
}

Rgba withAlpha(const Rgba& colour, double alpha) { return {colour.r, colour.g, colour.b, alpha}; }

// Gives the transform that applies this one first and `n` second. The new translation is the old
// (e, f) sent through `n`, which is why the order matters.
Transform Transform::then(const Transform& n) const {
  return {n.a * a + n.c * b, n.b * a + n.d * b, n.a * c + n.c * d,
          n.b * c + n.d * d, n.a * e + n.c * f + n.e, n.b * e + n.d * f + n.f};
}

Transform Transform::rotate(double radians) {
  const double s = sinExact(radians);
  const double c = cosExact(radians);
  return {c, s, -s, c, 0, 0};
}

// Moves the centre to the origin, turns, and moves it back; in any other order the shape would
// swing round the canvas origin.
Transform Transform::rotateAbout(double radians, Point centre) {
  return translate(-centre.x, -centre.y).then(rotate(radians)).then(translate(centre.x, centre.y));
}

// --- paths -------------------------------------------------------------------

std::vector<Point>& Path::current() {
  // Lets a path begin with lineTo or a curve without moveTo. After rect or ellipse the last
  // contour is that shape's own, so a new line needs a moveTo first or it would extend the shape.
  if (contours_.empty()) contours_.emplace_back();
  return contours_.back();
}

Path& Path::moveTo(double x, double y) {
  contours_.push_back({{x, y}});
  return *this;
}

Path& Path::lineTo(double x, double y) {
  current().push_back({x, y});
  return *this;
}

Path& Path::quadTo(double cx, double cy, double x, double y) {
  auto& c = current();
  const Point p0 = c.empty() ? Point{cx, cy} : c.back();
  // Raises the quadratic curve to the same curve as a cubic, whose control points lie two thirds
  // of the way from each end to (cx, cy). From (0, 0) through (3, 3) to (6, 0) they are (2, 2) and
  // (4, 2).
  const Point p1{p0.x + 2.0 / 3.0 * (cx - p0.x), p0.y + 2.0 / 3.0 * (cy - p0.y)};
  const Point p2{x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y)};
  return cubicTo(p1.x, p1.y, p2.x, p2.y, x, y);
}

Path& Path::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  auto& c = current();
  const Point p0 = c.empty() ? Point{c1x, c1y} : c.back();
  auto distance = [](double ax, double ay, double bx, double by) {
    return std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
  };
  // The length of the control polygon is an upper bound for the curve's length. It sets about one
  // segment for every 3 units: 30 units give 14. The count is fixed in the path's own units, so
  // enlarging the path later adds no points.
  const double length = distance(p0.x, p0.y, c1x, c1y) + distance(c1x, c1y, c2x, c2y) + distance(c2x, c2y, x, y);
  const int segments = std::clamp(static_cast<int>(length / 3.0) + 4, 4, 64);
  const auto points = cubicPoints(p0, {c1x, c1y}, {c2x, c2y}, {x, y}, segments);
  // Skips the first point, which the contour already ends with.
  c.insert(c.end(), points.begin() + 1, points.end());
  return *this;
}

Path& Path::ellipse(double cx, double cy, double rx, double ry) {
  // Estimates the perimeter, exactly for a circle, and takes about one point for every two units
  // plus 16. A circle of radius 10 gets 31 + 16 = 47 points.
  const double perimeter = 2 * pi * std::sqrt((rx * rx + ry * ry) / 2);
  const int n = std::clamp(static_cast<int>(perimeter / 2.0) + 16, 16, 256);
  std::vector<Point> points;
  points.reserve(n);
  for (int k = 0; k < n; ++k) {
    // `k` stops short of `n`, so the first point is not repeated; rasterise() joins the last point
    // to the first.
    const double t = 2 * pi * k / n;
    points.push_back({cx + rx * cosExact(t), cy + ry * sinExact(t)});
  }
  contours_.push_back(std::move(points));
  return *this;
}

Path& Path::rect(double x, double y, double w, double h) {
  contours_.push_back({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  return *this;
}

Path& Path::roundRect(double x, double y, double w, double h, double radius) {
  // Limits the radius to half the shorter side, so that corner arcs cannot cross: a 10 by 4 box
  // with radius 5 gets 2.
  const double r = std::min({radius, w / 2, h / 2});
  std::vector<Point> points;
  const int quarter = 8;
  const Point centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int k = 0; k <= quarter; ++k) {
      // Corner 0 is the top right, sweeping from -pi/2 to 0, and each next corner goes on a
      // quarter turn further. The straight sides come from joining the end of one arc to the start
      // of the next.
      const double t = -pi / 2 + (corner + static_cast<double>(k) / quarter) * (pi / 2);
      points.push_back({centres[corner].x + r * cosExact(t), centres[corner].y + r * sinExact(t)});
    }
  }
  contours_.push_back(std::move(points));
  return *this;
}

Path& Path::polygon(const std::vector<Point>& points) {
  contours_.push_back(points);
  return *this;
}

Path& Path::add(const Path& other) {
  contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
  return *this;
}

Path Path::transformed(const Transform& t) const {
  Path result;
  for (const auto& contour : contours_) {
    std::vector<Point> points;
    points.reserve(contour.size());
    for (const auto& p : contour) points.push_back(t.apply(p));
    result.contours_.push_back(std::move(points));
  }
  return result;
}

// Returns `segments` + 1 points including both ends; `segments` must be at least 1, since it is a
// divisor.
std::vector<Point> cubicPoints(Point p0, Point p1, Point p2, Point p3, int segments) {
  std::vector<Point> points;
  points.reserve(segments + 1);
  for (int i = 0; i <= segments; ++i) {
    const double t = static_cast<double>(i) / segments;
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    points.push_back({b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
  }
  return points;
}

namespace {

// The sign tells the winding: positive runs clockwise on screen, where y points down. The square
// (0, 0), (1, 0), (1, 1), (0, 1) gives 1.
double signedArea(const std::vector<Point>& c) {
  double area = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const Point& p = c[i];
    const Point& q = c[(i + 1) % c.size()];
    area += p.x * q.y - q.x * p.y;
  }
  return area / 2;
}

// Every contour of a stroke winds the same way, so that their union fills under
// the nonzero rule without holes where pieces overlap.
void addPositive(Path& path, std::vector<Point> contour) {
  if (signedArea(contour) < 0) std::reverse(contour.begin(), contour.end());
  path.polygon(contour);
}

// Adds a quad around the line from a to b, with its own half width at each end. (nx, ny) is the
// unit normal, so from (0, 0) to (10, 0) with half widths of 2 the corners lie at y = 2 and y =
// -2.
void addSegment(Path& path, Point a, Point b, double halfA, double halfB) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Repeated points have no direction and would divide by zero; the disc that the caller sets at
  // each point still covers them.
  if (length <= 0) return;
  const double nx = -dy / length, ny = dx / length;
  addPositive(path, {{a.x + nx * halfA, a.y + ny * halfA},
                     {b.x + nx * halfB, b.y + ny * halfB},
                     {b.x - nx * halfB, b.y - ny * halfB},
                     {a.x - nx * halfA, a.y - ny * halfA}});
}

}  // namespace

// A disc at each point rounds the joints and ends, and turns a single point into a dot. Closing
// needs more than two points, since with two it would only retrace the same segment.
Path strokePath(const std::vector<Point>& points, double width, bool closed) {
  Path path;
  const double half = width / 2;
  const size_t n = points.size();
  for (size_t i = 0; i + 1 < n; ++i) addSegment(path, points[i], points[i + 1], half, half);
  if (closed && n > 2) addSegment(path, points[n - 1], points[0], half, half);
  for (const auto& p : points) path.circle(p.x, p.y, half);
  return path;
}

Path taperedStroke(const std::vector<Point>& points, double startWidth, double endWidth) {
  Path path;
  const size_t n = points.size();
  // The width changes evenly by point index, not by distance, so unevenly spaced points taper
  // unevenly. From 4 to 0 over five points the half widths are 2, 1.5, 1, 0.5 and 0.
  auto halfAt = [&](size_t i) {
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    return (startWidth + (endWidth - startWidth) * t) / 2;
  };
  for (size_t i = 0; i + 1 < n; ++i) addSegment(path, points[i], points[i + 1], halfAt(i), halfAt(i + 1));
  for (size_t i = 0; i < n; ++i) {
    // Without a disc, a vanishing end stays a sharp tip.
    if (halfAt(i) > 0.05) path.circle(points[i].x, points[i].y, halfAt(i));
  }
  return path;
}

// --- paints ------------------------------------------------------------------

Paint solid(const Rgba& colour) {
  return [colour](double, double) { return colour; };
}

// Stops must be in ascending order of position; outside their range the end colours continue. Two
// stops at the same position make a hard edge, with the earlier colour at the position itself and
// the later one beyond it.
Rgba sampleStops(const Stops& stops, double t) {
  if (stops.empty()) return {};
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      const double span = stops[i].first - stops[i - 1].first;
      const double local = span > 0 ? (t - stops[i - 1].first) / span : 1.0;
      return mix(stops[i - 1].second, stops[i].second, local);
    }
  }
  return stops.back().second;
}

Paint linear(Point p0, Point p1, const Stops& stops) {
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  const double lengthSquared = dx * dx + dy * dy;
  // The lambda captures by value, stops included, so the paint can outlive the arguments it was
  // made from.
  return [=](double x, double y) {
    // Projects the point onto the line from p0 to p1, giving 0 at p0 and 1 at p1; colour is
    // constant across that line. Coinciding points give 0, the first colour.
    const double t = lengthSquared > 0 ? ((x - p0.x) * dx + (y - p0.y) * dy) / lengthSquared : 0.0;
    return sampleStops(stops, t);
  };
}

Paint radial(Point centre, double radius, const Stops& stops, double verticalScale) {
  return [=](double x, double y) {
    const double dx = x - centre.x;
    // Dividing by `verticalScale` stretches the gradient: with 2, the last stop is reached at
    // twice the radius vertically.
    const double dy = (y - centre.y) / verticalScale;
    return sampleStops(stops, std::sqrt(dx * dx + dy * dy) / radius);
  };
}

// --- rasterising -------------------------------------------------------------

namespace {

struct Edge {
  // Stored top to bottom, so y0 < y1; `direction` remembers whether the contour ran down (1) or up
  // (-1), which the winding count needs.
  double x0, y0, x1, y1;
  int direction;
};

// Vertical coverage is sampled on this many lines in each pixel row, while horizontal coverage is
// computed exactly along each line.
constexpr int subScanlines = 16;

// Calls visit(x, y, coverage) for every pixel of the path's box with coverage
// above 0, row by row.
template <typename Visit>
void rasterise(const Path& path, int width, int height, Visit visit) {
  // Sweeps downwards over the sample lines, keeping the edges that cross the current one, and adds
  // the length of the filled spans into `row`. Once a row's lines are done, its pixels go to
  // `visit`.
  std::vector<Edge> edges;
  double minY = 1e300, maxY = -1e300, minX = 1e300, maxX = -1e300;
  for (const auto& contour : path.contours()) {
    const size_t n = contour.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      const Point& p = contour[i];
      const Point& q = contour[(i + 1) % n];
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      // Horizontal edges never cross a sample line, and the slope below would divide by zero for
      // them.
      if (p.y == q.y) continue;
      if (p.y < q.y) {
        edges.push_back({p.x, p.y, q.x, q.y, 1});
      } else {
        edges.push_back({q.x, q.y, p.x, p.y, -1});
      }
      minY = std::min(minY, std::min(p.y, q.y));
      maxY = std::max(maxY, std::max(p.y, q.y));
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  const int rowFirst = std::max(0, static_cast<int>(std::floor(minY)));
  const int rowLast = std::min(height - 1, static_cast<int>(std::ceil(maxY)));
  const int colFirst = std::max(0, static_cast<int>(std::floor(minX)));
  const int colLast = std::min(width - 1, static_cast<int>(std::ceil(maxX)));
  if (rowFirst > rowLast || colFirst > colLast) return;

  std::vector<double> row(static_cast<size_t>(width) + 1, 0.0);
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  // Kept across rows, as are the active edges: sample lines only move down, so an edge enters once
  // and leaves once. This relies on the sort by y0.
  size_t nextEdge = 0;
  const double weight = 1.0 / subScanlines;

  for (int py = rowFirst; py <= rowLast; ++py) {
    std::fill(row.begin() + colFirst, row.begin() + colLast + 2, 0.0);
    bool any = false;
    for (int s = 0; s < subScanlines; ++s) {
      // Samples lie in the middle of their strips. An edge counts for y0 <= sy < y1, so a vertex
      // shared by two edges is not counted twice.
      const double sy = py + (s + 0.5) / subScanlines;
      while (nextEdge < edges.size() && edges[nextEdge].y0 <= sy) active.push_back(&edges[nextEdge++]);
      active.erase(std::remove_if(active.begin(), active.end(), [sy](const Edge* e) { return e->y1 <= sy; }),
                   active.end());
      crossings.clear();
      for (const Edge* e : active) {
        if (e->y0 > sy) continue;
        const double x = e->x0 + (sy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
        crossings.push_back({x, e->direction});
      }
      std::sort(crossings.begin(), crossings.end());
      int winding = 0;
      double spanStart = 0;
      // Nonzero rule: a span opens when the winding leaves 0 and closes when it returns.
      // Overlapping pieces with directions 1, 1, -1, -1 give one span, without a seam or a hole.
      for (const auto& [x, direction] : crossings) {
        const int before = winding;
        winding += direction;
        if (before == 0 && winding != 0) {
          spanStart = x;
        } else if (before != 0 && winding == 0) {
          const double xa = std::max(spanStart, 0.0);
          const double xb = std::min(x, static_cast<double>(width));
          if (xb <= xa) continue;
          any = true;
          const int ia = static_cast<int>(std::floor(xa));
          const int ib = static_cast<int>(std::floor(xb));
          // Shares the span out by pixel: from 2.25 to 5.5, pixel 2 gets 0.75, pixels 3 and 4 get
          // 1 and pixel 5 gets 0.5, each times 1/16.
          if (ia == ib) {
            row[ia] += (xb - xa) * weight;
          } else {
            row[ia] += (ia + 1 - xa) * weight;
            for (int i = ia + 1; i < ib; ++i) row[i] += weight;
            // A span that ends at the right border has `ib` equal to the width, which is no pixel.
            if (ib < width) row[ib] += (xb - ib) * weight;
          }
        }
      }
    }
    if (!any) continue;
    for (int px = colFirst; px <= colLast; ++px) {
      // Rounding in the sums could pass 1 slightly.
      const double c = std::min(row[px], 1.0);
      if (c > 0) visit(px, py, c);
    }
  }
}

}  // namespace

Mask coverage(const Path& path, int width, int height) {
  Mask mask{width, height, std::vector<double>(static_cast<size_t>(width) * height, 0.0)};
  rasterise(path, width, height, [&](int x, int y, double c) { mask.value[static_cast<size_t>(y) * width + x] = c; });
  return mask;
}

// Multiplies coverages, so two half-covered pixels give 0.25. Both masks must have the same size.
Mask intersect(const Mask& a, const Mask& b) {
  Mask m = a;
  for (size_t i = 0; i < m.value.size(); ++i) m.value[i] *= b.value[i];
  return m;
}

Mask invert(const Mask& m) {
  Mask r = m;
  for (auto& v : r.value) v = 1 - v;
  return r;
}

// --- canvas ------------------------------------------------------------------

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0.0) {}

// Source-over with premultiplied storage: `colour` comes in plain and is multiplied by `alpha`
// here. Half-opaque white over opaque black gives 0.5 in each colour and alpha 1.
void Canvas::blend(int x, int y, const Rgba& colour, double alpha) {
  if (alpha <= 0) return;
  double* p = pixel(x, y);
  const double keep = 1 - alpha;
  p[0] = colour.r * alpha + p[0] * keep;
  p[1] = colour.g * alpha + p[1] * keep;
  p[2] = colour.b * alpha + p[2] * keep;
  p[3] = alpha + p[3] * keep;
}

// Coverage, opacity, clip and the paint's own alpha multiply together. The paint is only asked
// about pixels that will change, and the clip must match the canvas in size.
void Canvas::fill(const Path& path, const Paint& paint, const Mask* clip, double opacity) {
  rasterise(path, width_, height_, [&](int x, int y, double c) {
    double alpha = c * opacity;
    if (clip) alpha *= clip->at(x, y);
    if (alpha <= 0) return;
    const Rgba colour = paint(x + 0.5, y + 0.5);
    blend(x, y, colour, alpha * colour.a);
  });
}

void Canvas::fillMask(const Mask& mask, const Paint& paint, double opacity) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const double m = mask.at(x, y) * opacity;
      if (m <= 0) continue;
      const Rgba colour = paint(x + 0.5, y + 0.5);
      blend(x, y, colour, m * colour.a);
    }
  }
}

void Canvas::fillAll(const Paint& paint) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgba colour = paint(x + 0.5, y + 0.5);
      blend(x, y, colour, colour.a);
    }
  }
}

// The top layer's colours already contain their alpha, so they are scaled by `opacity` alone. Both
// canvases must have the same size.
void Canvas::drawOver(const Canvas& top, double opacity) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    const double a = top.pixels_[i + 3] * opacity;
    const double keep = 1 - a;
    for (int k = 0; k < 3; ++k) pixels_[i + k] = top.pixels_[i + k] * opacity + pixels_[i + k] * keep;
    pixels_[i + 3] = a + pixels_[i + 3] * keep;
  }
}

// Puts `bottom` behind what is already drawn: it shows only through the part that alpha leaves
// uncovered.
void Canvas::drawUnder(const Canvas& bottom) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    const double keep = 1 - pixels_[i + 3];
    for (int k = 0; k < 4; ++k) pixels_[i + k] = pixels_[i + k] + bottom.pixels_[i + k] * keep;
  }
}

// Adds light without changing alpha, so coverage stays as it was; sums are capped at 1, as 0.8 +
// 0.5 would be.
void Canvas::drawAdd(const Canvas& top, double opacity) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    for (int k = 0; k < 3; ++k) pixels_[i + k] = std::min(1.0, pixels_[i + k] + top.pixels_[i + k] * opacity);
  }
}

// Three rounds of box averaging come close to a Gaussian blur. A radius of 10 gives box 6, a
// window of 13 pixels; the minimum of 1 means that even radius 0 softens a little. Premultiplied
// colour keeps transparent pixels from tinting the edges.
void Canvas::blur(double radius) {
  const int box = std::max(1, static_cast<int>(radius / 1.7 + 0.5));
  std::vector<double> line;
  // Blurs `count` lines of `length` pixels; `index` maps line and position to an offset, so one
  // routine serves rows and columns. Each line is copied first because results overwrite the
  // pixels still needed as input.
  auto pass = [&](int count, int length, auto index) {
    line.assign(static_cast<size_t>(length) * 4, 0.0);
    for (int c = 0; c < count; ++c) {
      for (int i = 0; i < length; ++i)
        for (int k = 0; k < 4; ++k) line[i * 4 + k] = pixels_[index(c, i) + k];
      double sum[4] = {0, 0, 0, 0};
      // Positions outside the line repeat the border pixel, so the picture does not fade at its
      // edges.
      auto sample = [&](int i, int k) { return line[std::clamp(i, 0, length - 1) * 4 + k]; };
      for (int k = 0; k < 4; ++k)
        for (int j = -box; j <= box; ++j) sum[k] += sample(j, k);
      const double scale = 1.0 / (2 * box + 1);
      for (int i = 0; i < length; ++i) {
        for (int k = 0; k < 4; ++k) {
          pixels_[index(c, i) + k] = sum[k] * scale;
          // Slides the window on by one pixel, adding the one that enters and dropping the one
          // that leaves, so the cost does not grow with the radius.
          sum[k] += sample(i + box + 1, k) - sample(i - box, k);
        }
      }
    }
  };
  for (int repeat = 0; repeat < 3; ++repeat) {
    pass(height_, width_, [&](int y, int x) { return (static_cast<size_t>(y) * width_ + x) * 4; });
    pass(width_, height_, [&](int x, int y) { return (static_cast<size_t>(y) * width_ + x) * 4; });
  }
}

void Canvas::clipTo(const Mask& mask) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      double* p = pixel(x, y);
      const double m = mask.at(x, y);
      // Colour must shrink together with alpha; scaling alpha alone would leave colours too bright
      // for their coverage.
      for (int k = 0; k < 4; ++k) p[k] *= m;
    }
}

// Grows the drawn shape by `radius` and paints the grown area behind it, leaving opaque pixels as
// they are.
void Canvas::outline(const Rgba& colour, double radius) {
  const int r = static_cast<int>(std::ceil(radius)) + 1;
  // A separate buffer, because writing into the canvas at once would let the outline spread from
  // pixels just outlined.
  std::vector<double> grown(static_cast<size_t>(width_) * height_, 0.0);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      double best = 0;
      for (int dy = -r; dy <= r && best < 1; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= height_) continue;
        for (int dx = -r; dx <= r; ++dx) {
          const int xx = x + dx;
          if (xx < 0 || xx >= width_) continue;
          const double a = pixel(xx, yy)[3];
          // `reach` is at most 1, so a neighbour with no more alpha than `best` cannot improve it.
          if (a <= best) continue;
          // Falls from 1 at radius - 0.5 to 0 at radius + 0.5, which smooths the outer rim: at a
          // distance equal to the radius it is 0.5.
          const double reach = clamp01(radius + 0.5 - std::sqrt(static_cast<double>(dx * dx + dy * dy)));
          best = std::max(best, a * reach);
        }
      }
      grown[static_cast<size_t>(y) * width_ + x] = best;
    }
  }
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      double* p = pixel(x, y);
      const double a = grown[static_cast<size_t>(y) * width_ + x] * colour.a;
      const double keep = 1 - p[3];
      p[0] += colour.r * a * keep;
      p[1] += colour.g * a * keep;
      p[2] += colour.b * a * keep;
      p[3] += a * keep;
    }
  }
}

Mask Canvas::alphaMask() const {
  Mask m{width_, height_, std::vector<double>(static_cast<size_t>(width_) * height_)};
  for (size_t i = 0; i < m.value.size(); ++i) m.value[i] = pixels_[i * 4 + 3];
  return m;
}

// Returns plain colour by dividing alpha out again; the test for empty pixels avoids dividing by
// zero.
Rgba Canvas::at(int x, int y) const {
  const double* p = pixel(x, y);
  if (p[3] <= 0) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// --- finished pictures -------------------------------------------------------

uint8_t toByte(double v) {
  const double scaled = std::floor(clamp01(v) * 255.0 + 0.5);
  return static_cast<uint8_t>(scaled);
}

// Alpha is dropped and the premultiplied colour written as it is, so anything transparent comes
// out as if over black.
Picture flatten(const Canvas& canvas) {
  Picture picture{canvas.width(), canvas.height(),
                  std::vector<Rgb8>(static_cast<size_t>(canvas.width()) * canvas.height())};
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const double* p = canvas.pixel(x, y);
      picture.at(x, y) = {toByte(p[0]), toByte(p[1]), toByte(p[2])};
    }
  return picture;
}

// Makes a picture with a transparent colour: pixels with alpha below 0.5 keep `key`, the others
// get their full colour with no partial transparency.
Picture keyed(const Canvas& canvas, Rgb8 key) {
  Picture picture{canvas.width(), canvas.height(),
                  std::vector<Rgb8>(static_cast<size_t>(canvas.width()) * canvas.height(), key)};
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgba c = canvas.at(x, y);
      if (c.a < 0.5) continue;
      Rgb8 v{toByte(c.r), toByte(c.g), toByte(c.b)};
      // A drawn pixel that happens to equal the key would look transparent, so its green moves by
      // one step, up if it is 0.
      if (v == key) v.g = static_cast<uint8_t>(v.g > 0 ? v.g - 1 : 1);
      picture.at(x, y) = v;
    }
  return picture;
}

std::vector<uint8_t> bmpFile(const Picture& picture) {
  // BMP rows are padded to a multiple of 4 bytes. Width 5 takes 15 bytes and 1 of padding; the
  // outer % 4 turns a padding of 4 into 0.
  const int padding = (4 - (picture.width * 3) % 4) % 4;
  const uint32_t rowBytes = static_cast<uint32_t>(picture.width * 3 + padding);
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height);
  std::vector<uint8_t> out;
  out.reserve(54 + imageBytes);
  auto put16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  // The headers take 14 + 40 = 54 bytes, so that is also where the pixels start. Values are
  // written low byte first.
  put32(54 + imageBytes);
  put32(0);
  put32(54);
  put32(40);
  put32(static_cast<uint32_t>(picture.width));
  put32(static_cast<uint32_t>(picture.height));
  put16(1);
  put16(24);
  put32(0);
  put32(imageBytes);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  // A positive height in the header means that rows are stored from the bottom up, each pixel as
  // blue, green, red.
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb8& p = picture.at(x, y);
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
    for (int i = 0; i < padding; ++i) out.push_back(0);
  }
  return out;
}

}  // namespace harlo::demo
