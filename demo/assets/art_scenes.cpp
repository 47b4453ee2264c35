// The frame and the backgrounds of the demo.
//
// The frame fills the window: its upper 640 x 300 shows only where no
// background is drawn (and behind a text box moved up there), its lower part
// holds the face window at (16, 316) 130 x 150 and the text panel around the
// default text box (173, 325) 440 x 132, kept dark for white text.

#include "art.h"
#include "exact_math.h"
#include "painter.h"
#include "scenery.h"

namespace harlo::demo {
namespace {

// Used throughout the frame: both borders' ends, the gems, the clock emblem and the dots take this
// tone, the last two thinned with withAlpha. A change here therefore shifts the whole frame, but
// not the brass in the tower scene, which has its own colours.
const Rgba gold = rgb(214, 180, 112);
const Rgba goldDark = rgb(120, 92, 52);

// A thin gold border with a dark inner edge, `inset` pixels outside the rectangle.
void paintBorder(Canvas& c, double x, double y, double w, double h, double inset, double radius) {
  // Both shapes are filled solid, not as rings, so the whole interior ends up dark. The caller
  // must paint its content afterwards, grown by `inset` on each side; what stays visible is 1.5
  // pixels of gold and 1.5 pixels of groove.
  Path outer;
  outer.roundRect(x - inset - 3, y - inset - 3, w + 2 * inset + 6, h + 2 * inset + 6, radius + 3);
  // The gradient spans the grown shape from top to bottom, so the horizontal edges are bright and
  // the sides darken towards mid-height.
  c.fill(outer, linear({0, y - inset - 3}, {0, y + h + inset + 3}, {{0.0, gold}, {0.5, goldDark}, {1.0, gold}}));
  Path groove;
  groove.roundRect(x - inset - 1.5, y - inset - 1.5, w + 2 * inset + 3, h + 2 * inset + 3, radius + 1.5);
  c.fill(groove, rgb(30, 22, 20));
}

// Works strictly from back to front: upper field, lower panel, gold rule, face window, text panel.
// Later fills hide parts of earlier ones, so moving a step changes what can be seen.
Canvas frameCanvas() {
  Canvas c(640, 480);
  // Upper area: a deep indigo field with a faint lattice of diamonds.
  c.fillAll(linear({0, 0}, {0, 300}, {{0.0, rgb(30, 30, 64)}, {1.0, rgb(44, 42, 84)}}));
  Path lattice;
  // Each line shifts 300 pixels sideways on its way down, so lines that cross the lower left
  // corner have to start as far left as x = -300. Starting at 0 would leave triangles without
  // lattice at the sides.
  for (int i = -20; i < 40; ++i) {
    const double x = i * 32.0;
    lattice.add(strokePath({{x, 0}, {x + 300, 300}}, 0.8));
    lattice.add(strokePath({{x + 300, 0}, {x, 300}}, 0.8));
  }
  Path upper;
  upper.rect(0, 0, 640, 300);
  // Keeps the stroke ends at y = 300 from spilling into the lower panel.
  const Mask upperMask = coverage(upper, 640, 480);
  c.fill(lattice, rgb(120, 110, 180, 0.12), &upperMask);
  // A page for narration in the middle of the upper area, seen when no
  // background is shown; a text box placed inside it reads as a book page.
  paintBorder(c, 84, 40, 472, 220, 0, 10);
  Path page;
  page.roundRect(84, 40, 472, 220, 10);
  c.fill(page, linear({0, 40}, {0, 260}, {{0.0, rgb(34, 32, 70)}, {1.0, rgb(24, 22, 52)}}));
  // The gems sit on the outer edge of the border: 40 - 3 = 37 above and 40 + 220 + 3 = 263 below,
  // with x = 84 + 472 / 2 = 320.
  for (const Point p : {Point{320, 37}, Point{320, 263}}) {
    Path gem;
    gem.polygon({{p.x, p.y - 6}, {p.x + 9, p.y}, {p.x, p.y + 6}, {p.x - 9, p.y}});
    c.fill(gem, gold);
  }
  // Lower panel.
  Path panel;
  // Starts at 300, exactly where the 300-pixel-high backgrounds end, so a background drawn at the
  // top leaves the rule and both windows uncovered.
  panel.rect(0, 300, 640, 180);
  c.fill(panel, linear({0, 300}, {0, 480}, {{0.0, rgb(40, 36, 70)}, {1.0, rgb(22, 20, 42)}}));
  Path stripes;
  for (int i = 0; i < 90; ++i) stripes.rect(i * 8.0, 300, 1, 180);
  Path lowerRect;
  // Begins at 304 rather than 300, which keeps the stripes out of the four rows of the gold rule.
  lowerRect.rect(0, 304, 640, 176);
  const Mask lowerMask = coverage(lowerRect, 640, 480);
  c.fill(stripes, rgb(255, 255, 255, 0.025), &lowerMask);
  // The gold rule under the scene.
  Path rule;
  rule.rect(0, 300, 640, 4);
  c.fill(rule, linear({0, 300}, {0, 304}, {{0.0, rgb(246, 218, 150)}, {1.0, goldDark}}));
  Path ruleShadow;
  // Three dark rows directly below the rule make it look raised above the panel.
  ruleShadow.rect(0, 304, 640, 3);
  c.fill(ruleShadow, rgb(0, 0, 0, 0.35));
  // Face window.
  paintBorder(c, 16, 316, 130, 150, 2, 3);
  Path faceWell;
  // The face rectangle grown by the same inset of 2 that was given to paintBorder: 16 - 2 = 14 and
  // 130 + 4 = 134. If one changes, the other must follow, or the groove becomes uneven.
  faceWell.rect(14, 314, 134, 154);
  c.fill(faceWell, linear({0, 314}, {0, 468}, {{0.0, rgb(52, 48, 86)}, {1.0, rgb(30, 28, 56)}}));
  // An empty face window shows a small emblem: a clock face.
  Path dial;
  dial.circle(81, 391, 26);
  // Two cubic curves stand in for a circle of radius 26 around (81, 391), the centre of the face
  // window. The control points lie 35 pixels off the axis, about 4/3 of the radius, because such a
  // curve rises to 3/4 of that distance: 0.75 * 35 = 26.25.
  c.fill(strokePath(cubicPoints({55, 391}, {55, 356}, {107, 356}, {107, 391}, 16), 1.6), withAlpha(gold, 0.35));
  c.fill(strokePath(cubicPoints({55, 391}, {55, 426}, {107, 426}, {107, 391}, 16), 1.6), withAlpha(gold, 0.35));
  c.fill(strokePath({{81, 391}, {81, 375}}, 1.6), withAlpha(gold, 0.35));
  // The shorter hand, about 13 pixels against 16 for the upright one, so the clock reads roughly
  // four.
  c.fill(strokePath({{81, 391}, {93, 397}}, 1.6), withAlpha(gold, 0.35));
  // Text panel around the default text box, a little larger than the box.
  paintBorder(c, 167, 319, 452, 144, 0, 8);
  Path textWell;
  // Six pixels larger than the default text box on each side: 173 - 6 = 167, 325 - 6 = 319, 440 +
  // 12 = 452, 132 + 12 = 144. The border, this well and the corner gems repeat these numbers and
  // have to move together.
  textWell.roundRect(167, 319, 452, 144, 8);
  c.fill(textWell, linear({0, 319}, {0, 463}, {{0.0, rgb(46, 52, 100)}, {1.0, rgb(28, 30, 64)}}));
  Path sheen;
  // Lies two pixels inside the panel and fades to zero alpha at its own lower edge, so no line
  // shows where it stops.
  sheen.roundRect(169, 321, 448, 18, 7);
  c.fill(sheen, linear({0, 321}, {0, 339}, {{0.0, rgb(255, 255, 255, 0.07)}, {1.0, rgb(255, 255, 255, 0)}}));
  // Corner ornaments of the panel.
  for (const Point p : {Point{167, 319}, Point{619, 319}, Point{167, 463}, Point{619, 463}}) {
    Path gem;
    gem.polygon({{p.x, p.y - 5}, {p.x + 5, p.y}, {p.x, p.y + 5}, {p.x - 5, p.y}});
    c.fill(gem, gold);
  }
  // Small dots along the right edge, like a page marker.
  Path dots;
  // x = 630 falls in the strip between the border's outer edge at 622 and the window edge at 640.
  for (int i = 0; i < 5; ++i) dots.circle(630, 340 + i * 24.0, 1.6);
  c.fill(dots, withAlpha(gold, 0.6));
  return c;
}

// --- backgrounds ---------------------------------------------------------------

const TownStyle nightTown{rgb(34, 38, 70), rgb(26, 28, 54), rgb(40, 44, 80), rgb(255, 206, 120), 0.35};

// Distance is made by paint order alone: sky, stars, moon and clouds first, then the far hill, the
// tower and houses on it, and last the near hill, which covers whatever of the town reaches below
// its crest.
Canvas titleNight() {
  Canvas c(640, 300);
  paintSky(c, {{0.0, rgb(14, 16, 46)}, {0.55, rgb(44, 46, 104)}, {1.0, rgb(118, 96, 150)}});
  paintStars(c, 11, 220, 230);
  paintMoon(c, 508, 64, 22, rgb(255, 246, 214));
  paintCloud(c, 170, 112, 170, rgb(96, 92, 150, 0.55), rgb(50, 50, 100, 0.5), 3);
  paintCloud(c, 420, 150, 220, rgb(110, 100, 160, 0.45), rgb(60, 56, 110, 0.4), 4);
  // The gradient starts at y = 214, the height of the highest point in the list, so the full range
  // of shades falls within the hill.
  paintHill(c, {{0, 246}, {160, 230}, {330, 214}, {470, 232}, {640, 226}},
            linear({0, 214}, {0, 300}, {{0.0, rgb(30, 30, 66)}, {1.0, rgb(14, 14, 36)}}));
  paintTower(c, 330, 222, 150,
             {rgb(58, 58, 100), rgb(32, 32, 66), rgb(40, 36, 76), rgb(236, 226, 186), rgb(40, 36, 60), 0.25});
  paintHouses(c, -10, 270, 262, 0.9, nightTown, 21);
  paintHouses(c, 390, 650, 260, 0.9, nightTown, 22);
  paintHill(c, {{0, 282}, {200, 270}, {420, 278}, {640, 268}},
            linear({0, 266}, {0, 300}, {{0.0, rgb(18, 18, 44)}, {1.0, rgb(10, 10, 26)}}));
  return c;
}

Canvas dawn() {
  Canvas c(640, 300);
  paintSky(c, {{0.0, rgb(86, 120, 190)}, {0.45, rgb(236, 170, 170)}, {0.75, rgb(255, 208, 150)}, {1.0, rgb(255, 236, 190)}});
  paintStars(c, 12, 30, 60);
  // Painted before the sun, so the disc keeps a crisp edge on top of the haze.
  paintGlow(c, 150, 220, 240, rgb(255, 220, 150, 0.8));
  Path sun;
  // The centre lies on the horizon at y = 214. The sea is filled later from that row down and
  // hides the lower half, which makes the sun look half risen; painting the sea earlier would show
  // the full disc.
  sun.circle(150, 214, 20);
  c.fill(sun, rgb(255, 246, 220));
  paintCloud(c, 380, 90, 200, rgb(255, 214, 200, 0.85), rgb(220, 150, 170, 0.8), 5);
  paintCloud(c, 110, 60, 130, rgb(255, 220, 210, 0.7), rgb(210, 150, 180, 0.65), 6);
  // The sea, with a glittering path under the sun.
  Path sea;
  sea.rect(0, 214, 640, 90);
  c.fill(sea, linear({0, 214}, {0, 300}, {{0.0, rgb(230, 176, 170)}, {1.0, rgb(120, 110, 160)}}));
  // The generator gets a fixed number, not one taken from the clock, so that the picture doesn't
  // vary by run time. Adding or removing a draw shifts the values that follow it.
  Random random(7);
  Path glitter;
  for (int i = 0; i < 60; ++i) {
    const double y = random.range(216, 260);
    // The path widens towards the viewer: the factor is (216 - 210) * 1.2 = 7.2 near the horizon
    // and (260 - 210) * 1.2 = 60 at the near end. The hill painted next covers the lower part.
    const double spread = (y - 210) * 1.2;
    const double x = 150 + random.signedUnit() * spread;
    glitter.rect(x, y, random.range(4, 14), 1);
  }
  c.fill(glitter, rgb(255, 244, 220, 0.8));
  paintHill(c, {{0, 252}, {180, 238}, {360, 226}, {520, 236}, {640, 232}},
            linear({0, 226}, {0, 300}, {{0.0, rgb(120, 100, 130)}, {1.0, rgb(70, 62, 96)}}));
  paintTower(c, 470, 232, 160,
             {rgb(214, 170, 150), rgb(140, 104, 110), rgb(150, 90, 96), rgb(255, 244, 214), rgb(90, 60, 60), 0.3});
  const TownStyle town{rgb(200, 150, 150), rgb(150, 96, 104), rgb(255, 230, 190), rgb(255, 230, 190), 0.0};
  paintHouses(c, 220, 420, 262, 0.8, town, 31);
  paintHouses(c, 520, 660, 258, 0.8, town, 32);
  // The near hill where the two stand, with grass.
  paintHill(c, {{0, 270}, {240, 258}, {420, 274}, {640, 266}},
            linear({0, 256}, {0, 300}, {{0.0, rgb(96, 120, 96)}, {1.0, rgb(52, 70, 62)}}));
  Path grass;
  // A separate generator, so changes to the glitter's draws leave the grass as it is.
  Random g(9);
  for (int i = 0; i < 140; ++i) {
    const double x = g.range(0, 640);
    const double y = g.range(268, 300);
    // Two draws in one expression are fine here because braces are evaluated from left to right.
    // As plain function arguments their order would be unspecified and could differ between
    // compilers.
    grass.add(taperedStroke({{x, y}, {x + g.range(-2, 2), y - g.range(4, 9)}}, 1.4, 0.2));
  }
  c.fill(grass, rgb(130, 160, 110, 0.8));
  // Birds.
  Path birds;
  for (const Point p : {Point{300, 70}, Point{318, 80}, Point{290, 88}}) {
    // Each bird is two mirrored curves that meet at p, with the wing tips six pixels out and two
    // pixels up.
    birds.add(strokePath(cubicPoints({p.x - 6, p.y - 2}, {p.x - 3, p.y - 4}, {p.x - 1, p.y - 2}, {p.x, p.y}, 6), 1.1));
    birds.add(strokePath(cubicPoints({p.x, p.y}, {p.x + 1, p.y - 2}, {p.x + 3, p.y - 4}, {p.x + 6, p.y - 2}, 6), 1.1));
  }
  c.fill(birds, rgb(80, 60, 80, 0.8));
  return c;
}

// Builds the slope from bands painted over one another. Road, kerb, centre line and wall all fall
// 14 pixels over the width of 640, so they stay parallel; change the fall of one and the others
// need the same change.
Canvas street() {
  Canvas c(640, 300);
  paintSky(c, {{0.0, rgb(72, 140, 220)}, {0.6, rgb(150, 200, 240)}, {1.0, rgb(222, 238, 248)}});
  paintCloud(c, 140, 70, 190, rgb(255, 255, 255), rgb(210, 224, 240), 41);
  paintCloud(c, 470, 50, 150, rgb(255, 255, 255), rgb(214, 228, 244), 42);
  paintCloud(c, 600, 120, 120, rgb(255, 255, 255, 0.9), rgb(220, 232, 246, 0.9), 43);
  // Distant hills with the clock tower.
  paintHill(c, {{0, 170}, {140, 150}, {300, 164}, {460, 140}, {640, 158}},
            linear({0, 140}, {0, 200}, {{0.0, rgb(150, 186, 190)}, {1.0, rgb(130, 170, 160)}}));
  paintTower(c, 462, 150, 110,
             {rgb(200, 196, 200), rgb(150, 146, 160), rgb(110, 130, 170), rgb(250, 248, 236), rgb(60, 60, 70), 0.0});
  const TownStyle town{rgb(246, 236, 220), rgb(190, 96, 80), rgb(120, 150, 180), rgb(120, 150, 180), 0.0};
  paintHouses(c, -10, 650, 192, 0.8, town, 51);
  // A slope road running down to the right, with a wall and trees.
  Path ground;
  ground.polygon({{0, 196}, {640, 214}, {640, 300}, {0, 300}});
  c.fill(ground, linear({0, 196}, {0, 300}, {{0.0, rgb(170, 196, 130)}, {1.0, rgb(112, 150, 96)}}));
  Path road;
  road.polygon({{0, 236}, {640, 250}, {640, 300}, {0, 300}});
  c.fill(road, linear({0, 236}, {0, 300}, {{0.0, rgb(190, 186, 180)}, {1.0, rgb(150, 146, 144)}}));
  Path kerb;
  // Straddles the road's upper edge by two pixels on either side and so hides the seam with the
  // grass.
  kerb.polygon({{0, 234}, {640, 248}, {640, 252}, {0, 238}});
  c.fill(kerb, rgb(236, 232, 224));
  Path line;
  line.polygon({{0, 268}, {640, 282}, {640, 284}, {0, 270}});
  c.fill(line, rgb(250, 250, 246, 0.8));
  Path wall;
  wall.polygon({{0, 214}, {640, 228}, {640, 236}, {0, 222}});
  c.fill(wall, rgb(214, 204, 190));
  Random trees(52);
  // Runs to 660, past the right edge, so a crown can reach into the picture from outside. The step
  // must stay positive for the loop to end; with 70 to 130 pixels it gives between five and ten
  // trees.
  for (double x = trees.range(10, 40); x < 660; x += trees.range(70, 130)) {
    const double size = trees.range(56, 84);
    // The factor 0.022 is the slope of the wall, 14 / 640, rounded. At x = 500 the tree is placed
    // at 220 + 11 = 231, between the wall's top and bottom edges there.
    paintTree(c, x, 220 + x * 0.022, size, shade(rgb(120, 186, 100), trees.range(0.9, 1.05)), rgb(60, 120, 70));
  }
  // A utility pole with its wires.
  Path pole;
  // The foot at y = 250 stands on the kerb, which spans about 246 to 250 at this x.
  pole.rect(560, 120, 6, 130);
  pole.rect(540, 130, 46, 4);
  c.fill(pole, rgb(110, 100, 96));
  // The inner control points are lower than both ends, which gives the sag: halfway the wire is at
  // (110 + 3 * 150 + 3 * 150 + 131) / 8, about y = 143.
  c.fill(strokePath(cubicPoints({0, 110}, {200, 150}, {400, 150}, {562, 131}, 30), 1.0), rgb(60, 60, 70, 0.7));
  c.fill(strokePath(cubicPoints({0, 122}, {200, 162}, {400, 160}, {562, 136}, 30), 1.0), rgb(60, 60, 70, 0.6));
  // Sunlight from the upper left.
  paintGlow(c, 40, 0, 300, rgb(255, 250, 220, 0.25));
  return c;
}

Canvas library() {
  Canvas c(640, 300);
  c.fillAll(linear({0, 0}, {0, 300}, {{0.0, rgb(120, 84, 60)}, {1.0, rgb(84, 56, 42)}}));
  // The tall arched window in the middle, with rain beyond it.
  Path window;
  // The arch peaks at 3/4 of the way to its control points: 90 - 0.75 * 70 = 37.5. The frame
  // strokes further down repeat these coordinates and must be kept in step with them.
  window.moveTo(250, 230).lineTo(250, 90).cubicTo(250, 20, 390, 20, 390, 90).lineTo(390, 230);
  const Mask windowMask = coverage(window, 640, 300);
  c.fillMask(windowMask, linear({0, 30}, {0, 230}, {{0.0, rgb(150, 170, 196)}, {1.0, rgb(196, 206, 214)}}));
  // The view gets its own canvas because houses, tree and rain reach beyond the glass. It has to
  // be clipped to the window before it is laid over the room, or it would cover the walls.
  Canvas outside(640, 300);
  paintHouses(outside, 240, 400, 220, 0.7, {rgb(130, 140, 160), rgb(100, 108, 130), rgb(160, 170, 190), rgb(0, 0, 0), 0.0},
              61);
  paintTree(outside, 370, 230, 80, rgb(110, 140, 130), rgb(80, 110, 104));
  paintRain(outside, 62, 160, 0.5);
  outside.clipTo(windowMask);
  c.drawOver(outside);
  Path mullions;
  mullions.rect(318, 30, 4, 200).rect(250, 140, 140, 4).rect(250, 88, 140, 3);
  c.fill(mullions, rgb(70, 48, 36));
  c.fill(strokePath({{250, 230}, {250, 90}}, 6), rgb(90, 62, 44));
  c.fill(strokePath({{390, 230}, {390, 90}}, 6), rgb(90, 62, 44));
  c.fill(strokePath(cubicPoints({250, 90}, {250, 20}, {390, 20}, {390, 90}, 24), 6), rgb(90, 62, 44));
  Path sill;
  sill.rect(240, 228, 160, 8);
  c.fill(sill, rgb(150, 110, 80));
  // Bookshelves on both sides.
  const Rgba spines[] = {rgb(150, 40, 44), rgb(40, 70, 120), rgb(60, 110, 70), rgb(190, 150, 70),
                         rgb(110, 60, 100), rgb(200, 190, 160), rgb(70, 50, 40), rgb(160, 90, 50)};
  // Created outside the loop, so the right bookcase carries on the sequence of the left one and
  // gets different books. A changed draw on the left therefore also alters the right side.
  Random random(71);
  for (const double x0 : {0.0, 410.0}) {
    const double x1 = x0 + 230;
    Path case_;
    case_.rect(x0, 0, 230, 300);
    c.fill(case_, rgb(92, 60, 40));
    for (int shelf = 0; shelf < 5; ++shelf) {
      // A 50-pixel opening and an 8-pixel board make the pitch of 58, and the last board ends
      // exactly at the bottom: 10 + 5 * 58 = 300.
      const double top = 10 + shelf * 58.0;
      const double bottom = top + 50;
      Path back;
      back.rect(x0 + 8, top, 214, 50);
      c.fill(back, rgb(54, 34, 24));
      double x = x0 + 10;
      // An upright book is at most 13 wide, so with x1 = 230 the last one starts before 216 and
      // ends before 229. That is beyond the inner edge of the side post at 222, but the posts are
      // painted afterwards and cover the overlap.
      while (x < x1 - 14) {
        // Each draw gets its own statement, which fixes the order in which the numbers are used.
        const double w = random.range(6, 13);
        const double h = random.range(32, 47);
        const double brightness = random.range(0.8, 1.1);
        const Rgba colour = shade(spines[random.next() % 8], brightness);
        Path book;
        // The draw comes first in the condition so that it happens for each book, even near the
        // end of the shelf where leaning is ruled out. The limit of 30 fits the widest leaning
        // book: 13 + 47 * 0.35 = 29.45.
        if (random.unit() < 0.08 && x < x1 - 30) {
          // The top moves right by 0.35 of the height while the base stays on the shelf. For h =
          // 40 that is 14 pixels, and the right corner is at 37.6 instead of 40, which gives the
          // tilt.
          book.polygon({{x, bottom}, {x + w, bottom}, {x + w + h * 0.35, bottom - h * 0.94}, {x + h * 0.35, bottom - h}});
          x += w + h * 0.35;
        } else {
          book.rect(x, bottom - h, w, h);
        }
        c.fill(book, linear({x, 0}, {x + w, 0}, {{0.0, colour}, {1.0, shade(colour, 0.7)}}));
        Path band;
        band.rect(x + 1, bottom - h + 6, w - 2, 2);
        c.fill(band, rgb(230, 200, 130, 0.5));
        x += w + random.range(0.5, 2);
      }
      Path board;
      board.rect(x0, bottom, 230, 8);
      c.fill(board, linear({0, bottom}, {0, bottom + 8}, {{0.0, rgb(150, 104, 70)}, {1.0, rgb(96, 64, 44)}}));
    }
    Path sides;
    sides.rect(x0, 0, 8, 300).rect(x1 - 8, 0, 8, 300);
    c.fill(sides, rgb(120, 82, 56));
  }
  // Light from the window and a warm lamp glow.
  paintGlow(c, 320, 140, 200, rgb(200, 210, 230, 0.25));
  paintGlow(c, 560, 60, 140, rgb(255, 200, 120, 0.3));
  Path floor;
  // Comes after the shelves and both glows, and hides the lowest boards, at 292 to 300, together
  // with the bottom ten pixels of the lowest books.
  floor.rect(0, 282, 640, 18);
  c.fill(floor, rgb(70, 46, 34));
  return c;
}

Canvas nightRain() {
  Canvas c(640, 300);
  paintSky(c, {{0.0, rgb(10, 14, 30)}, {0.7, rgb(28, 38, 62)}, {1.0, rgb(40, 54, 76)}});
  paintCloud(c, 200, 40, 360, rgb(40, 46, 70, 0.9), rgb(24, 28, 46, 0.9), 81);
  paintCloud(c, 520, 70, 300, rgb(44, 50, 76, 0.9), rgb(26, 30, 50, 0.9), 82);
  // The tower close up, its clock dark.
  paintTower(c, 330, 250, 250, {rgb(48, 54, 80), rgb(26, 30, 50), rgb(34, 38, 62), rgb(120, 130, 140), rgb(30, 30, 40), 0.0});
  const TownStyle town{rgb(30, 36, 58), rgb(22, 26, 44), rgb(36, 42, 66), rgb(255, 196, 110), 0.22};
  paintHouses(c, -10, 220, 250, 1.2, town, 91);
  paintHouses(c, 440, 650, 250, 1.2, town, 92);
  // The wet square with reflections.
  Path ground;
  // Painted after the tower and the houses, so anything of theirs below y = 250 disappears behind
  // the wet ground.
  ground.rect(0, 250, 640, 50);
  c.fill(ground, linear({0, 250}, {0, 300}, {{0.0, rgb(30, 36, 54)}, {1.0, rgb(16, 20, 32)}}));
  Random random(93);
  Path reflections;
  for (int i = 0; i < 70; ++i) {
    const double x = random.range(0, 640);
    const double width = random.range(6, 20);
    const double y = random.range(254, 296);
    reflections.rect(x, y, width, 1);
  }
  c.fill(reflections, rgb(150, 170, 200, 0.35));
  // A street lamp with its glow and the puddle of light under it.
  Path lamp;
  lamp.rect(574, 150, 4, 100);
  lamp.polygon({{566, 150}, {586, 150}, {582, 138}, {570, 138}});
  c.fill(lamp, rgb(20, 22, 30));
  // The order matters here: the glow goes over the dark lamp housing, and the bulb goes over the
  // glow so that it remains the brightest spot.
  paintGlow(c, 576, 146, 90, rgb(255, 210, 140, 0.6));
  paintGlow(c, 576, 270, 80, rgb(255, 200, 130, 0.25));
  Path bulb;
  bulb.rect(570, 142, 12, 7);
  c.fill(bulb, rgb(255, 236, 190));
  // Last, so the rain falls in front of the whole scene, the lamp light included.
  paintRain(c, 94, 420, 0.45);
  return c;
}

Canvas towerInside() {
  Canvas c(640, 300);
  c.fillAll(linear({0, 0}, {0, 300}, {{0.0, rgb(36, 36, 54)}, {1.0, rgb(20, 20, 32)}}));
  // Stone blocks.
  Path joints;
  for (int row = 0; row < 12; ++row) {
    const double y = row * 26.0;
    joints.rect(0, y, 640, 1.5);
    for (int col = 0; col < 14; ++col) {
      // Odd rows move by 26, half of the 52-pixel block, so the vertical joints alternate as in a
      // real wall.
      const double x = col * 52.0 + (row % 2) * 26.0;
      joints.rect(x, y, 1.5, 26);
    }
  }
  c.fill(joints, rgb(12, 12, 20, 0.5));
  // The round window with moonlight falling through it.
  Path window;
  window.circle(320, 70, 44);
  c.fill(window, radial({320, 60}, 44, {{0.0, rgb(170, 190, 230)}, {1.0, rgb(90, 110, 160)}}));
  Path bars;
  bars.rect(318, 26, 4, 88).rect(276, 68, 88, 4);
  c.fill(bars, rgb(26, 26, 38));
  // The stone ring uses the same two-curve circle as the emblem in the frame: radius 44, control
  // points 59 off the centre line, 0.75 * 59 = 44.25.
  c.fill(strokePath(cubicPoints({276, 70}, {276, 11}, {364, 11}, {364, 70}, 20), 6), rgb(60, 58, 70));
  c.fill(strokePath(cubicPoints({276, 70}, {276, 129}, {364, 129}, {364, 70}, 20), 6), rgb(60, 58, 70));
  // Drawn on a canvas of its own because the blur should soften only the light and not the stones.
  // Adding it then brightens the wall instead of veiling it. The gears, timbers and floor come
  // later and cover the beam where they cross it.
  Canvas beam(640, 300);
  Path shaft;
  shaft.polygon({{290, 90}, {350, 90}, {430, 300}, {250, 300}});
  beam.fill(shaft, rgb(160, 180, 230, 0.22));
  beam.blur(8);
  c.drawAdd(beam);
  // Great gears of the clockwork in brass.
  paintGear(c, 90, 110, 80, 18, 0.1, rgb(140, 114, 70), rgb(62, 46, 30));
  paintGear(c, 196, 40, 42, 11, 0.3, rgb(128, 104, 64), rgb(58, 44, 28));
  paintGear(c, 560, 150, 96, 22, 0.05, rgb(138, 112, 68), rgb(60, 44, 30));
  paintGear(c, 456, 52, 36, 10, 0.2, rgb(120, 98, 62), rgb(54, 40, 26));
  // Beams and the stair rail.
  Path timbers;
  timbers.add(strokePath({{0, 200}, {640, 170}}, 10));
  timbers.add(strokePath({{180, 300}, {250, 170}}, 8));
  timbers.add(strokePath({{460, 300}, {390, 170}}, 8));
  c.fill(timbers, rgb(62, 44, 34));
  // The wooden floor and, on a small stand, the music box.
  Path floor;
  // Covers the lower ends of the two slanting timbers, which run on to y = 300.
  floor.polygon({{0, 250}, {640, 250}, {640, 300}, {0, 300}});
  c.fill(floor, linear({0, 250}, {0, 300}, {{0.0, rgb(70, 52, 40)}, {1.0, rgb(40, 30, 24)}}));
  Path planks;
  // The planks are 60 apart at the front and 20 apart at the back, so the lines converge on one
  // point at (320, 225), 25 pixels above the floor's rear edge.
  for (int i = -6; i < 14; ++i) planks.add(strokePath({{320 + i * 60.0, 300}, {320 + i * 20.0, 250}}, 1));
  c.fill(planks, rgb(24, 18, 14, 0.6));
  Path stand;
  // Reaches four pixels below the floor's rear edge at 250, so the stand rests on the floor and
  // does not float against the wall.
  stand.rect(296, 214, 48, 40);
  c.fill(stand, rgb(74, 54, 42));
  Path box;
  box.rect(300, 196, 40, 20);
  c.fill(box, linear({300, 0}, {340, 0}, {{0.0, rgb(150, 80, 60)}, {1.0, rgb(100, 50, 40)}}));
  Path lid;
  lid.polygon({{298, 196}, {342, 196}, {338, 188}, {302, 188}});
  c.fill(lid, rgb(170, 96, 70));
  Path inlay;
  inlay.rect(312, 202, 16, 2).rect(312, 208, 16, 2);
  c.fill(inlay, rgb(230, 200, 120));
  paintGlow(c, 320, 200, 40, rgb(255, 220, 160, 0.25));
  // Dust in the moonlight.
  Random random(101);
  Path dust;
  for (int i = 0; i < 50; ++i) {
    const double y = random.range(90, 290);
    // The dust spreads with depth like the beam: 30 at y = 90, half the width of the shaft's top,
    // and 30 + 200 * 0.45 = 120 at y = 290.
    const double spread = 30 + (y - 90) * 0.45;
    const double radius = random.range(0.5, 1.2);
    dust.circle(320 + random.signedUnit() * spread, y, radius);
  }
  c.fill(dust, rgb(220, 230, 255, 0.5));
  return c;
}

}  // namespace

Picture drawFrame() { return flatten(frameCanvas()); }

const std::vector<std::string>& backgroundNames() {
  // Built once, on the first call, and kept until the program ends, so callers may hold on to the
  // reference. The entries have to match the comparisons in drawBackground: a name listed only
  // here would yield an empty picture.
  static const std::vector<std::string> names = {"title", "dawn", "street", "library", "night", "tower"};
  return names;
}

// Paints the scene anew on each call and keeps no copy, so a caller that needs a background
// repeatedly should store the result. The match is exact and case-sensitive.
Picture drawBackground(const std::string& name) {
  if (name == "title") return flatten(titleNight());
  if (name == "dawn") return flatten(dawn());
  if (name == "street") return flatten(street());
  if (name == "library") return flatten(library());
  if (name == "night") return flatten(nightRain());
  if (name == "tower") return flatten(towerInside());
  // An unknown name gives a default Picture, not an error, so the caller has to check for it.
  return {};
}

}  // namespace harlo::demo
