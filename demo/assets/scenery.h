#pragma once
// Pieces of scenery shared by the backgrounds: skies, stars, the moon, clouds,
// hills, rows of houses, the clock tower, trees, rain and gears.
#include <cstdint>

#include "painter.h"

namespace harlo::demo {

// A vertical gradient over the whole canvas.
void paintSky(Canvas& canvas, const Stops& stops);
// Small twinkling points above `maxY`, fewer near the horizon.
void paintStars(Canvas& canvas, uint64_t seed, int count, double maxY);
// A crescent with a soft glow.
void paintMoon(Canvas& canvas, double cx, double cy, double r, const Rgba& colour);
// A puffy cloud of overlapping ellipses, lit from above.
void paintCloud(Canvas& canvas, double cx, double cy, double width, const Rgba& light, const Rgba& dark, uint64_t seed);
// A hill line through the given points (smoothed), filled down to the bottom.
void paintHill(Canvas& canvas, const std::vector<Point>& ridge, const Paint& paint);

struct TownStyle {
  Rgba wall, roof, window, litWindow;
  double litShare = 0;  // share of windows lit (night)
};
// A row of houses standing on `baseY` between x0 and x1.
void paintHouses(Canvas& canvas, double x0, double x1, double baseY, double scale, const TownStyle& style, uint64_t seed);

struct TowerStyle {
  Rgba stone, stoneDark, roof, clockFace, hands;
  double glow = 0;  // light behind the clock face (0 none)
};
// The clock tower standing on (x, baseY), `height` pixels tall.
void paintTower(Canvas& canvas, double x, double baseY, double height, const TowerStyle& style);
// A round tree on a trunk.
void paintTree(Canvas& canvas, double x, double baseY, double size, const Rgba& leaves, const Rgba& leavesDark);
// Slanted streaks of rain over the whole canvas.
void paintRain(Canvas& canvas, uint64_t seed, int count, double opacity);
// A toothed wheel with spokes.
void paintGear(Canvas& canvas, double cx, double cy, double radius, int teeth, double angle, const Rgba& light,
               const Rgba& dark);
// A soft glow of light (added to the canvas).
void paintGlow(Canvas& canvas, double cx, double cy, double radius, const Rgba& colour);

}  // namespace harlo::demo
