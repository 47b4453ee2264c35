/*
 * Paints the parts of a backdrop straight onto a Canvas supplied by the caller: sky, lights in it,
 * landscape, buildings, weather and a gear wheel. Shapes are gathered into a Path, filled with a
 * solid colour or gradient, and composited over what is already there, so callers paint from back
 * to front. Glows are built on a temporary canvas of the same size and added as light. The
 * scattered or varied elements each make their own Random from the caller's seed, so calls share
 * nothing but the canvas, and the order of the draws within a function decides the picture.
 */
#include "scenery.h"

#include <algorithm>

#include "exact_math.h"

namespace harlo::demo {

void paintSky(Canvas& canvas, const Stops& stops) {
  // Both gradient points have x = 0, so the colour depends on the height alone, from the first
  // stop at the top edge to the last at the bottom.
  canvas.fillAll(linear({0, 0}, {0, static_cast<double>(canvas.height())}, stops));
}

// Sorts the stars into two paths by size, so that the few with a draw above 0.92 can get a halo.
// Filling each path once keeps overlapping translucent stars from adding up their opacity.
void paintStars(Canvas& canvas, uint64_t seed, int count, double maxY) {
  Random random(seed);
  Path small, bright;
  for (int i = 0; i < count; ++i) {
    const double x = random.range(0, canvas.width());
    // Denser towards the top of the sky.
    const double u = random.unit();
    const double v = random.unit();
    // A product of two draws leans towards 0, the top: 0.5 and 0.5 give a quarter of maxY, not
    // half.
    const double y = maxY * u * v;
    const double size = random.unit();
    if (size > 0.92) {
      bright.circle(x, y, 1.3);
    } else {
      small.circle(x, y, 0.5 + size * 0.5);
    }
  }
  canvas.fill(small, rgb(230, 236, 255, 0.8));
  Canvas glow(canvas.width(), canvas.height());
  glow.fill(bright, rgb(200, 220, 255));
  glow.blur(2.5);
  canvas.drawAdd(glow, 0.9);
  // The bright discs go on after their blurred halo, so the cores stay sharp and white.
  canvas.fill(bright, rgb(255, 255, 255));
}

// Adds light that falls to 45% of the colour's alpha at 0.35 of the radius and to nothing at the
// radius. The layer is as large as the canvas, so the cost follows the canvas size and not the
// radius.
void paintGlow(Canvas& canvas, double cx, double cy, double radius, const Rgba& colour) {
  Canvas glow(canvas.width(), canvas.height());
  glow.fillAll(radial({cx, cy}, radius, {{0.0, colour}, {0.35, withAlpha(colour, colour.a * 0.45)}, {1.0, withAlpha(colour, 0)}}));
  canvas.drawAdd(glow);
}

void paintMoon(Canvas& canvas, double cx, double cy, double r, const Rgba& colour) {
  paintGlow(canvas, cx, cy, r * 5, withAlpha(colour, 0.35));
  Path disc;
  disc.circle(cx, cy, r);
  Path shadow;
  // The second disc is cut out of the first and leaves a crescent open to the upper right. With r
  // = 20 its centre lies 9 right and 5 up, and its radius is 17.6.
  shadow.circle(cx + r * 0.45, cy - r * 0.25, r * 0.88);
  const Mask lit = intersect(coverage(disc, canvas.width(), canvas.height()),
                             invert(coverage(shadow, canvas.width(), canvas.height())));
  canvas.fillMask(lit, radial({cx - r * 0.4, cy}, r, {{0.0, colour}, {1.0, shade(colour, 0.88)}}));
}

void paintCloud(Canvas& canvas, double cx, double cy, double width, const Rgba& light, const Rgba& dark, uint64_t seed) {
  Random random(seed);
  Path puffs;
  const int n = 7;
  for (int i = 0; i < n; ++i) {
    const double t = (i + 0.5) / n;
    const double x = cx - width / 2 + width * t;
    // The bump is 1 for the middle puff and small at the ends, so puffs swell from about 0.11 to
    // 0.17 of the width before the random factor.
    const double bump = sinExact(t * pi);
    const double r = width * (0.09 + 0.08 * bump) * random.range(0.85, 1.15);
    puffs.circle(x, cy - r * 0.5 * bump - random.range(0, width * 0.03), r);
  }
  puffs.roundRect(cx - width / 2, cy - width * 0.06, width, width * 0.12, width * 0.06);
  Canvas layer(canvas.width(), canvas.height());
  layer.fill(puffs, linear({cx, cy - width * 0.25}, {cx, cy + width * 0.06}, {{0.0, light}, {1.0, dark}}));
  // The blur works on a separate layer, so only the cloud's edges soften and the scene behind
  // stays sharp.
  layer.blur(1.2);
  canvas.drawOver(layer);
}

// The ridge needs at least one point, because front() and back() are undefined on an empty vector.
// The base lies one pixel below the canvas so the bottom row is fully covered.
void paintHill(Canvas& canvas, const std::vector<Point>& ridge, const Paint& paint) {
  Path hill;
  hill.moveTo(ridge.front().x, canvas.height() + 1.0);
  hill.lineTo(ridge.front().x, ridge.front().y);
  for (size_t i = 1; i < ridge.size(); ++i) {
    const Point a = ridge[i - 1], b = ridge[i];
    const double mx = (a.x + b.x) / 2;
    // Both control points sit at the middle x, each at its own end's height, so the curve is level
    // at every ridge point and the pieces join without a kink. From (0,100) to (40,80) they are
    // (20,100) and (20,80).
    hill.cubicTo(mx, a.y, mx, b.y, b.x, b.y);
  }
  hill.lineTo(ridge.back().x, canvas.height() + 1.0);
  canvas.fill(hill, paint);
}

// The scale must be positive, since x advances only by multiples of it and the loop would
// otherwise not end. The last house may reach past x1.
void paintHouses(Canvas& canvas, double x0, double x1, double baseY, double scale, const TownStyle& style, uint64_t seed) {
  Random random(seed);
  double x = x0;
  while (x < x1) {
    const double w = random.range(26, 52) * scale;
    const double h = random.range(18, 40) * scale;
    const double roofH = random.range(10, 20) * scale;
    const Rgba wall = shade(style.wall, random.range(0.85, 1.1));
    Path body;
    body.rect(x, baseY - h, w, h + 2);
    canvas.fill(body, wall);
    Path roof;
    const double overhang = 3 * scale;
    if (random.unit() < 0.6) {
      roof.polygon({{x - overhang, baseY - h}, {x + w / 2, baseY - h - roofH}, {x + w + overhang, baseY - h}});
    } else {
      roof.polygon({{x - overhang, baseY - h}, {x + w * 0.2, baseY - h - roofH * 0.8}, {x + w * 0.8, baseY - h - roofH * 0.8},
                    {x + w + overhang, baseY - h}});
    }
    canvas.fill(roof, shade(style.roof, random.range(0.85, 1.1)));
    // Windows on one or two floors.
    const int columns = std::max(1, static_cast<int>(w / (12 * scale)));
    // A second row of windows ends 6 + 13 + 6 = 25 units below the wall's top, so it needs a wall
    // higher than 28.
    const int floors = h > 28 * scale ? 2 : 1;
    for (int f = 0; f < floors; ++f) {
      for (int c = 0; c < columns; ++c) {
        const double wx = x + (c + 0.5) * w / columns - 2.5 * scale;
        const double wy = baseY - h + 6 * scale + f * 13 * scale;
        Path window;
        window.rect(wx, wy, 5 * scale, 6 * scale);
        // One number is drawn whether or not the window is lit, so changing litShare leaves the
        // shapes of the houses as they were.
        const bool lit = random.unit() < style.litShare;
        canvas.fill(window, lit ? style.litWindow : style.window);
        if (lit) paintGlow(canvas, wx + 2.5 * scale, wy + 3 * scale, 9 * scale, withAlpha(style.litWindow, 0.35));
      }
    }
    x += w + random.range(1, 7) * scale;
  }
}

// Proportions follow from the height, but the spire rises above it. For a height of 100 the body
// ends at 72, the belfry at 82, the roof at 102 and the spire at 108 above baseY.
void paintTower(Canvas& canvas, double x, double baseY, double height, const TowerStyle& style) {
  const double w = height * 0.22;
  const double bodyTop = baseY - height * 0.72;
  Path body;
  body.polygon({{x - w / 2, baseY}, {x - w * 0.42, bodyTop}, {x + w * 0.42, bodyTop}, {x + w / 2, baseY}});
  canvas.fill(body, linear({x - w / 2, 0}, {x + w / 2, 0}, {{0.0, style.stone}, {0.6, style.stone}, {1.0, style.stoneDark}}));
  // Stone courses.
  Path courses;
  for (int i = 1; i < 8; ++i) {
    const double y = baseY - (baseY - bodyTop) * i / 8.0;
    courses.rect(x - w * 0.46, y, w * 0.92, std::max(0.6, height * 0.006));
  }
  canvas.fill(courses, withAlpha(style.stoneDark, 0.5));
  // The belfry: a wider band with arches.
  const double belfryTop = bodyTop - height * 0.1;
  Path belfry;
  // The extra pixel overlaps the body and hides the seam; the roof does the same to the belfry.
  belfry.rect(x - w * 0.5, belfryTop, w, bodyTop - belfryTop + 1);
  canvas.fill(belfry, style.stone);
  Path arches;
  for (int i = 0; i < 3; ++i) {
    const double ax = x - w * 0.3 + i * w * 0.3;
    arches.roundRect(ax - w * 0.08, belfryTop + height * 0.02, w * 0.16, height * 0.07, w * 0.08);
  }
  canvas.fill(arches, shade(style.stoneDark, 0.6));
  // Roof.
  Path roof;
  roof.polygon({{x - w * 0.62, belfryTop + 1}, {x, belfryTop - height * 0.2}, {x + w * 0.62, belfryTop + 1}});
  canvas.fill(roof, linear({x - w * 0.6, 0}, {x + w * 0.6, 0}, {{0.0, style.roof}, {1.0, shade(style.roof, 0.7)}}));
  Path spire;
  spire.rect(x - 0.6, belfryTop - height * 0.26, 1.2, height * 0.07);
  canvas.fill(spire, style.stoneDark);
  // Clock face.
  const double cy = bodyTop + height * 0.1;
  const double r = w * 0.3;
  if (style.glow > 0) paintGlow(canvas, x, cy, r * 4, withAlpha(style.clockFace, style.glow));
  Path face;
  face.circle(x, cy, r);
  canvas.fill(face, style.clockFace);
  // The rim is two cubic halves. A control offset of 1.33 r puts the top of the curve at 0.75 *
  // 1.33 = 0.9975 r, close to a true circle.
  canvas.fill(strokePath(cubicPoints({x - r, cy}, {x - r, cy - r * 1.33}, {x + r, cy - r * 1.33}, {x + r, cy}, 16), r * 0.12),
              style.stoneDark);
  canvas.fill(strokePath(cubicPoints({x - r, cy}, {x - r, cy + r * 1.33}, {x + r, cy + r * 1.33}, {x + r, cy}, 16), r * 0.12),
              style.stoneDark);
  Path ticks;
  for (int i = 0; i < 12; ++i) {
    const double a = i * pi / 6;
    ticks.circle(x + r * 0.78 * cosExact(a), cy + r * 0.78 * sinExact(a), std::max(0.5, r * 0.06));
  }
  canvas.fill(ticks, style.hands);
  // The hands stand at ten past ten (stopped) or wherever the story needs them.
  canvas.fill(strokePath({{x, cy}, {x - r * 0.45, cy - r * 0.3}}, std::max(0.8, r * 0.1)), style.hands);
  canvas.fill(strokePath({{x, cy}, {x + r * 0.55, cy - r * 0.45}}, std::max(0.6, r * 0.07)), style.hands);
}

void paintTree(Canvas& canvas, double x, double baseY, double size, const Rgba& leaves, const Rgba& leavesDark) {
  Path trunk;
  trunk.polygon({{x - size * 0.07, baseY}, {x - size * 0.04, baseY - size * 0.6}, {x + size * 0.04, baseY - size * 0.6},
                 {x + size * 0.07, baseY}});
  canvas.fill(trunk, shade(leavesDark, 0.6));
  Path crown;
  // The four circles form one path, so a single gradient, brightest at the upper left, runs across
  // the crown without seams. They also cover the top of the trunk.
  crown.circle(x, baseY - size * 0.75, size * 0.32)
      .circle(x - size * 0.25, baseY - size * 0.55, size * 0.25)
      .circle(x + size * 0.25, baseY - size * 0.57, size * 0.26)
      .circle(x, baseY - size * 0.5, size * 0.28);
  canvas.fill(crown, radial({x - size * 0.1, baseY - size * 0.9}, size * 0.8, {{0.0, leaves}, {1.0, leavesDark}}));
}

void paintRain(Canvas& canvas, uint64_t seed, int count, double opacity) {
  Random random(seed);
  Path streaks;
  for (int i = 0; i < count; ++i) {
    // Streaks lean right and fall, so starts left of and above the canvas let some enter across
    // those edges. The longest moves 6 right and 24 down.
    const double x = random.range(-40, canvas.width());
    const double y = random.range(-20, canvas.height());
    const double length = random.range(10, 24);
    streaks.add(strokePath({{x, y}, {x + length * 0.25, y + length}}, random.range(0.6, 1.1)));
  }
  canvas.fill(streaks, rgb(200, 215, 235, opacity));
}

void paintGear(Canvas& canvas, double cx, double cy, double radius, int teeth, double angle, const Rgba& light,
               const Rgba& dark) {
  std::vector<Point> outline;
  const double tooth = radius * 0.13;
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = angle + i * (2 * pi) / (teeth * 4);
    // Four points make a tooth: the second and third are raised, the others lie on the rim, which
    // gives sloped flanks. With 12 teeth the points are 7.5 degrees apart.
    const double r = (i % 4 == 1 || i % 4 == 2) ? radius + tooth : radius;
    outline.push_back({cx + r * cosExact(a), cy + r * sinExact(a)});
  }
  Path gear;
  gear.polygon(outline);
  // The rim's hole, wound the other way.
  Path hole;
  hole.circle(cx, cy, radius * 0.72);
  // Under the nonzero rule a hole needs a winding that cancels the rim's to 0; wound the same way,
  // the sum would be 2 and the middle would fill.
  std::vector<Point> reversed(hole.contours()[0].rbegin(), hole.contours()[0].rend());
  gear.polygon(reversed);
  Path hub;
  hub.circle(cx, cy, radius * 0.2);
  for (int i = 0; i < 5; ++i) {
    const double a = angle + i * 2 * pi / 5;
    // Spokes run to 0.75 of the radius, past the hole's edge at 0.72, so no gap shows at the rim.
    // They use the same angle as the teeth and turn with them.
    hub.add(strokePath({{cx, cy}, {cx + radius * 0.75 * cosExact(a), cy + radius * 0.75 * sinExact(a)}}, radius * 0.12));
  }
  gear.add(hub);
  canvas.fill(gear, linear({cx - radius, cy - radius}, {cx + radius, cy + radius}, {{0.0, light}, {1.0, dark}}));
  Path axle;
  axle.circle(cx, cy, radius * 0.08);
  canvas.fill(axle, shade(dark, 0.6));
}

}  // namespace harlo::demo
