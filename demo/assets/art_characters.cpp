// The two characters, Mio (long dark hair, sailor uniform) and Sora (short
// chestnut bob, cardigan), drawn as busts in a 320 x 300 picture whose
// coordinates every routine below uses. The same routine paints the face
// portraits through an enlarging transform.
#include <utility>

#include "art.h"
#include "exact_math.h"
#include "painter.h"

namespace harlo::demo {
namespace {

// The colours that tell the two characters apart. Skin, its shadow and the line colour have
// defaults that styleOf leaves alone, so both characters share them. irisTop also supplies the
// pupil and the lid's shadow, so changing it alters the whole eye.
struct Style {
  Rgba hair, hairDark, hairLight;
  Rgba irisTop, irisBottom;
  Rgba skin = rgb(255, 238, 226);
  Rgba skinShadow = rgb(240, 196, 186);
  Rgba line = rgb(52, 34, 44);
  Rgba brow;
};

Style styleOf(Who who) {
  Style s;
  if (who == Who::mio) {
    s.hair = rgb(46, 50, 92);
    s.hairDark = rgb(26, 26, 54);
    s.hairLight = rgb(132, 148, 206);
    s.irisTop = rgb(26, 40, 110);
    s.irisBottom = rgb(96, 158, 236);
    s.brow = rgb(34, 32, 60);
  } else {
    s.hair = rgb(178, 108, 60);
    s.hairDark = rgb(120, 66, 36);
    s.hairLight = rgb(246, 196, 136);
    s.irisTop = rgb(28, 88, 58);
    s.irisBottom = rgb(118, 206, 138);
    s.brow = rgb(120, 68, 40);
  }
  return s;
}

const Rgba outlineColour = rgb(44, 28, 42);

// An elliptical ring (for the glossy band on the hair).
Path ring(double cx, double cy, double rx, double ry, double thickness) {
  // The inner ellipse is added in reverse, so its winding cancels the outer one's and leaves a
  // hole. It also sits lower by 0.4 of the thickness, which makes the band heavier on top: with a
  // thickness of 6 it is 8.4 high at the top and 3.6 at the bottom. The thickness must stay below
  // both radii.
  Path outer;
  outer.ellipse(cx, cy, rx, ry);
  Path inner;
  inner.ellipse(cx, cy + thickness * 0.4, rx - thickness, ry - thickness);
  std::vector<Point> reversed(inner.contours()[0].rbegin(), inner.contours()[0].rend());
  outer.polygon(reversed);
  return outer;
}

Path rotatedEllipse(double cx, double cy, double rx, double ry, double radians) {
  Path p;
  p.ellipse(cx, cy, rx, ry);
  return p.transformed(Transform::rotateAbout(radians, {cx, cy}));
}

// Mirrored about x = 160, the axis that the eyes, ears, neck and body also use, with the chin at y
// 181. Moving the axis here alone would put the features off centre.
Path faceShape() {
  Path p;
  p.moveTo(111, 82)
      .cubicTo(108, 100, 108, 118, 112, 134)
      .cubicTo(118, 156, 138, 176, 160, 181)
      .cubicTo(182, 176, 202, 156, 208, 134)
      .cubicTo(212, 118, 212, 100, 209, 82)
      .cubicTo(200, 44, 120, 44, 111, 82);
  return p;
}

Path bodyShape() {
  Path p;
  p.moveTo(144, 200)
      .cubicTo(130, 210, 100, 213, 78, 221)
      .cubicTo(52, 231, 40, 258, 33, 300)
      .lineTo(287, 300)
      .cubicTo(280, 258, 268, 231, 242, 221)
      .cubicTo(220, 213, 190, 210, 176, 200);
  return p;
}

// Longer than what is seen of it: the top lies behind the chin, which is painted later, and the
// lower end reaches past the body's top edge at y 200, so no gap opens at either join.
Path neckShape() {
  Path p;
  p.moveTo(146, 150).lineTo(174, 150).lineTo(177, 214).lineTo(143, 214);
  return p;
}

// The crown of the head with a fringe of strands; `tips` run from the picture's
// right to its left as (x, y) of each strand's point, recesses between them.
Path fringe(const std::vector<Point>& outline) {
  Path p;
  p.moveTo(98, 112).cubicTo(94, 58, 124, 32, 160, 31).cubicTo(196, 32, 226, 58, 222, 112);
  // The outline alternates tip, recess, tip ...; each piece is a gentle curve.
  Point previous{222, 112};
  for (const Point& q : outline) {
    // The control point is the middle of the piece, pushed 3 to the right on the way down to a tip
    // and 3 to the left on the way up to a recess. From (222, 112) to the tip (217, 126) it is
    // (222.5, 119); from there up to (206, 90) it is (208.5, 108).
    const Point control{(previous.x + q.x) / 2 + (q.y > previous.y ? 3 : -3), (previous.y + q.y) / 2};
    p.quadTo(control.x, control.y, q.x, q.y);
    previous = q;
  }
  return p;
}

// `side` is -1 for the eye on the picture's left and 1 for the other, so `ex + side * n` always
// lies towards the outer corner and one set of numbers draws both eyes. A closed eye is only a lid
// and a lash; an open one is built up in layers from the white to the lashes.
void paintEye(Painter& pa, const Style& s, double ex, double ey, double side, bool closed, bool playful) {
  if (closed) {
    std::vector<Point> lid;
    if (playful) {
      // The control points lie above the ends, so this lid arches upwards; in the other branch
      // they lie below and the lid sags. Both run from the outer corner inwards, which puts the
      // thick end of the taper outside.
      lid = curve({ex + side * 14, ey + 4}, {ex + side * 6, ey - 6}, {ex - side * 6, ey - 6}, {ex - side * 13, ey + 4});
    } else {
      lid = curve({ex + side * 15, ey + 1}, {ex + side * 7, ey + 8}, {ex - side * 6, ey + 8}, {ex - side * 13, ey + 2});
    }
    pa.taper(lid, 4.0, 1.6, s.line);
    pa.taper({{ex + side * 14.5, ey + (playful ? 4 : 1)}, {ex + side * 19, ey + (playful ? 1 : -2)}}, 2.2, 0.6, s.line);
    return;
  }
  Path white;
  white.ellipse(ex, ey + 1, 13.5, 12.5);
  // The iris reaches down to ey + 14 but the white ends at ey + 13.5, and the lid's shadow starts
  // well above the eye. This mask cuts them both off at the white's edge.
  const Mask whiteMask = pa.mask(white);
  pa.fill(white, rgb(252, 252, 255));
  Path iris;
  iris.ellipse(ex + side * 0.5, ey + 1.5, 9.5, 12.5);
  pa.fill(iris, pa.linear({ex, ey - 11}, {ex, ey + 13}, {{0.0, s.irisTop}, {0.55, mix(s.irisTop, s.irisBottom, 0.5)}, {1.0, s.irisBottom}}),
          &whiteMask);
  Path pupil;
  pupil.ellipse(ex + side * 0.5, ey + 2, 4.6, 6.6);
  pa.fill(pupil, shade(s.irisTop, 0.45), &whiteMask);
  // The lid's shadow across the top of the eye.
  Path lidShadow;
  lidShadow.ellipse(ex, ey - 12, 16, 8);
  pa.fill(lidShadow, withAlpha(shade(s.irisTop, 0.6), 0.45), &whiteMask);
  Path shine;
  shine.circle(ex - side * 3.5, ey - 3.5, 3.3);
  // The highlights come after the lid's shadow, which would otherwise dim them.
  pa.fill(shine, rgb(255, 255, 255));
  Path glint;
  glint.circle(ex + side * 4, ey + 6.5, 1.7);
  pa.fill(glint, rgb(255, 255, 255, 0.85));
  // Upper lid and lashes, thick at the outer corner.
  pa.taper(curve({ex + side * 16, ey}, {ex + side * 10, ey - 12}, {ex - side * 6, ey - 14}, {ex - side * 14, ey - 6}), 4.6,
           1.6, s.line);
  pa.taper({{ex + side * 14, ey - 2}, {ex + side * 19.5, ey - 7}}, 2.6, 0.6, s.line);
  pa.taper({{ex - side * 9, ey + 13}, {ex + side * 7, ey + 13.5}}, 1.2, 0.6, rgb(170, 104, 108, 0.8));
}

// The inner end is the one by the nose. A smile lifts the whole brow, the middle most; sadness
// raises the inner end and drops the outer one. For an eye at y 130 the sad brow runs from 101
// down to 109.
void paintBrow(Painter& pa, const Style& s, double ex, double ey, double side, Expression e) {
  double inner = ey - 23, middle = ey - 27, outer = ey - 24;
  if (e == Expression::smile) inner -= 1.5, middle -= 2.5, outer -= 1;
  if (e == Expression::sad) inner = ey - 29, middle = ey - 27, outer = ey - 21;
  pa.taper(curve({ex - side * 12, inner}, {ex - side * 4, middle}, {ex + side * 5, middle}, {ex + side * 13, outer}), 2.8,
           1.1, s.brow);
}

void paintMouth(Painter& pa, const Style& s, Expression e) {
  const Rgba lip = rgb(176, 82, 92);
  if (e == Expression::smile) {
    Path mouth;
    mouth.moveTo(150.5, 161.5).cubicTo(153, 172.5, 167, 172.5, 169.5, 161.5).cubicTo(163, 163.5, 157, 163.5, 150.5, 161.5);
    // The tongue reaches y 173 while the open mouth's lower edge ends just above 170, so without
    // this mask it would hang over the chin.
    const Mask inside = pa.mask(mouth);
    pa.fill(mouth, rgb(150, 54, 66));
    Path tongue;
    tongue.ellipse(160, 170, 5.5, 3);
    pa.fill(tongue, rgb(238, 130, 136), &inside);
    pa.taper(curve({150.5, 161.5}, {156, 163.5}, {164, 163.5}, {169.5, 161.5}), 1.4, 1.4, shade(s.line, 1.2));
  } else if (e == Expression::sad) {
    // The corners sit lower than the middle, which turns the mouth down; the neutral mouth below
    // does the opposite, with less bend.
    pa.taper(curve({154, 168}, {157, 164.5}, {163, 164.5}, {166, 168}), 1.8, 1.2, lip);
  } else {
    pa.taper(curve({153.5, 164}, {157.5, 166.5}, {162.5, 166.5}, {166.5, 164}), 1.8, 1.2, lip);
  }
}

// Paints from back to front: the ears first, so that the face hides their inner halves, then the
// shading on the skin, then the features. The neck must be there already and the front hair must
// follow, since it covers the upper part of the fringe's shadow.
void paintFace(Painter& pa, const Style& s, Expression e, Eyes eyes, const Path& hairShadowShape) {
  Path ears;
  ears.ellipse(110, 124, 7, 11).ellipse(210, 124, 7, 11);
  pa.fill(ears, s.skinShadow);
  const Path face = faceShape();
  const Mask faceMask = pa.mask(face);
  pa.fill(face, pa.linear({160, 60}, {160, 182}, {{0.0, s.skin}, {0.8, s.skin}, {1.0, mix(s.skin, s.skinShadow, 0.35)}}));
  // Shadow of the fringe on the forehead, soft along its edge.
  pa.soft(hairShadowShape.transformed(Transform::translate(0, 6)), withAlpha(s.skinShadow, 0.9), 2.5, &faceMask);
  Path cheeks;
  cheeks.ellipse(128, 151, 11, 5).ellipse(192, 151, 11, 5);
  pa.soft(cheeks, rgb(255, 136, 150, 0.42), 3.0, &faceMask);
  // One eye closed is a playful wink, drawn as a happy arc.
  const bool playful = eyes.leftClosed != eyes.rightClosed;
  paintEye(pa, s, 137, 130, -1, eyes.leftClosed, playful);
  paintEye(pa, s, 183, 130, 1, eyes.rightClosed, playful);
  paintBrow(pa, s, 137, 130, -1, e);
  paintBrow(pa, s, 183, 130, 1, e);
  pa.taper({{161, 149}, {159, 155}}, 1.8, 1.0, rgb(222, 164, 160));
  paintMouth(pa, s, e);
}

// Needs the neck filled before it and the face painted after it: the ellipse spans y 166 to 190,
// and the chin at 181 then hides its upper part, leaving a shadow just below the jaw.
void paintNeckShade(Painter& pa, const Style& s) {
  const Mask neck = pa.mask(neckShape());
  Path shade;
  shade.ellipse(160, 178, 24, 12);
  pa.soft(shade, withAlpha(s.skinShadow, 0.95), 3, &neck);
}

void paintMioBody(Painter& pa, const Style& s) {
  const Path body = bodyShape();
  const Mask bodyMask = pa.mask(body);
  pa.fill(body, pa.linear({160, 200}, {160, 300}, {{0.0, rgb(64, 76, 128)}, {1.0, rgb(34, 40, 78)}}));
  // Folds and the arms' shade.
  Path sides;
  sides.ellipse(44, 290, 30, 60).ellipse(276, 290, 30, 60);
  pa.soft(sides, rgb(16, 18, 40, 0.55), 10, &bodyMask);
  // Sailor collar, with a navy stripe along its edge.
  Path collar;
  collar.polygon({{140, 198}, {80, 221}, {97, 249}, {160, 284}, {223, 249}, {240, 221}, {180, 198}});
  // The collar's top corners rise to y 198, above the shoulders' edge at 200, so both the collar
  // and its stripe are limited to the body.
  const Mask collarMask = intersect(pa.mask(collar), bodyMask);
  pa.fill(collar, pa.linear({160, 200}, {160, 284}, {{0.0, rgb(250, 250, 255)}, {1.0, rgb(214, 220, 236)}}), &bodyMask);
  pa.stroke({{87, 226}, {102, 246}, {160, 277}, {218, 246}, {233, 226}}, 2.6, rgb(44, 54, 100), &collarMask);
  // The dicky under the V.
  Path dicky;
  dicky.polygon({{146, 204}, {160, 250}, {174, 204}});
  pa.fill(dicky, rgb(52, 62, 110));
  // The neck goes over the collar and the dicky. The dicky starts at y 204 but the neck ends at
  // 214, so the skin forms the neckline and only the part below it shows.
  pa.fill(neckShape(), pa.linear({160, 150}, {160, 214}, {{0.0, s.skinShadow}, {1.0, s.skin}}));
  paintNeckShade(pa, s);
  // Red scarf: two loops, the knot and two tails.
  const Rgba red = rgb(214, 52, 64);
  const Rgba redDark = rgb(150, 28, 44);
  Path tails;
  tails.polygon({{156, 252}, {144, 296}, {153, 292}, {159, 298}, {162, 254}});
  tails.polygon({{164, 252}, {168, 294}, {175, 289}, {182, 294}, {170, 251}});
  pa.fill(tails, pa.linear({160, 250}, {160, 298}, {{0.0, red}, {1.0, redDark}}));
  // The loops meet at about x 160, over the tops of the tails; the knot, painted last across x 154
  // to 166, hides all these joins. The holes stay clear of it on either side.
  Path loops = rotatedEllipse(145, 249, 15, 8, 0.25);
  loops.add(rotatedEllipse(175, 249, 15, 8, -0.25));
  pa.fill(loops, pa.linear({160, 240}, {160, 258}, {{0.0, red}, {1.0, redDark}}));
  Path loopHoles = rotatedEllipse(146, 249, 6, 2.6, 0.25);
  loopHoles.add(rotatedEllipse(174, 249, 6, 2.6, -0.25));
  pa.fill(loopHoles, redDark);
  Path knot;
  knot.roundRect(154, 243, 12, 13, 4);
  pa.fill(knot, red);
  pa.stroke({{155, 246}, {165, 246}}, 1.2, rgb(255, 140, 140, 0.6));
}

void paintSoraBody(Painter& pa, const Style& s) {
  const Path body = bodyShape();
  const Mask bodyMask = pa.mask(body);
  const Rgba knit = rgb(240, 226, 192);
  pa.fill(body, pa.linear({160, 200}, {160, 300}, {{0.0, knit}, {1.0, rgb(222, 202, 160)}}));
  Path sides;
  sides.ellipse(44, 290, 30, 60).ellipse(276, 290, 30, 60);
  pa.soft(sides, rgb(150, 112, 70, 0.45), 10, &bodyMask);
  // Blouse in the cardigan's V, its collar and a green ribbon.
  Path blouse;
  blouse.polygon({{143, 202}, {160, 262}, {177, 202}});
  pa.fill(blouse, rgb(252, 252, 250));
  pa.stroke({{143, 203}, {160, 262}, {177, 203}}, 2.4, rgb(206, 184, 140));
  // The neck covers the top of the blouse and its trim. The collar has to come after it, because
  // its points start at y 203, on the neck itself, and the ribbon then covers the collar's lower
  // corners.
  pa.fill(neckShape(), pa.linear({160, 150}, {160, 214}, {{0.0, s.skinShadow}, {1.0, s.skin}}));
  paintNeckShade(pa, s);
  Path collar;
  collar.polygon({{145, 203}, {130, 218}, {157, 226}});
  collar.polygon({{175, 203}, {190, 218}, {163, 226}});
  pa.fill(collar, rgb(255, 255, 255));
  pa.stroke({{145, 203}, {130, 218}, {157, 226}}, 1.2, rgb(190, 190, 200));
  pa.stroke({{175, 203}, {190, 218}, {163, 226}}, 1.2, rgb(190, 190, 200));
  const Rgba green = rgb(58, 156, 104);
  Path ribbon = rotatedEllipse(151, 226, 9, 5, 0.35);
  ribbon.add(rotatedEllipse(169, 226, 9, 5, -0.35));
  ribbon.polygon({{157, 228}, {151, 246}, {158, 243}});
  ribbon.polygon({{163, 228}, {169, 246}, {162, 243}});
  pa.fill(ribbon, green);
  Path knot;
  knot.circle(160, 227, 4.2);
  pa.fill(knot, shade(green, 0.8));
  // Buttons below the V, and the knit's ribs at the hem.
  Path buttons;
  buttons.circle(160, 274, 3.6).circle(160, 293, 3.6);
  pa.fill(buttons, rgb(150, 104, 64));
  for (int i = 0; i < 12; ++i) {
    // Twelve ribs, from x 48 to 268. Those at 148 and 168 pass either side of the lower button,
    // which is 3.6 wide each way from 160.
    const double x = 48 + i * 20;
    pa.stroke({{x, 291}, {x + 1, 300}}, 1.1, rgb(196, 172, 128, 0.7), &bodyMask);
  }
}

// A glossy band across the crown, fading out towards the sides and stopping
// above the fringe.
void paintGloss(Painter& pa, const Style& s, double cx, const Mask& hairMask) {
  Path band;
  band.rect(cx - 60, 40, 120, 40);
  // The band gets a layer of its own so that it can be blurred and then clipped without touching
  // what is already painted. The layer has the same size and transform as the target, so the
  // pixels line up, and the blur follows the scale so that portraits get the same look.
  Canvas layer(pa.canvas().width(), pa.canvas().height());
  Painter lp(layer, pa.transform());
  lp.fill(ring(cx, 72, 52, 26, 6), withAlpha(s.hairLight, 0.75));
  layer.blur(1.4 * pa.scale());
  Canvas fade(pa.canvas().width(), pa.canvas().height());
  Painter fpaint(fade, pa.transform());
  // Only this layer's alpha is used, so the black is never seen. It is full from cx - 24 to cx +
  // 24 and falls to nothing at 60 either side. The band ends at y 80, which also removes the
  // ring's lower arc.
  fpaint.fill(band, fpaint.linear({cx - 60, 0}, {cx + 60, 0}, {{0.0, rgb(0, 0, 0, 0)}, {0.3, rgb(0, 0, 0, 1)},
                                                                 {0.7, rgb(0, 0, 0, 1)}, {1.0, rgb(0, 0, 0, 0)}}));
  // Clipping comes after the blur; the other way round, the glow would spread past the hair's edge
  // again.
  Mask keep = intersect(hairMask, fade.alphaMask());
  layer.clipTo(keep);
  pa.canvas().drawOver(layer);
}

// Called twice for each figure: with `back` set before the body, for the mass behind the
// shoulders, and without it after the face, for the fringe and the two locks that hang in front.
void paintMioHair(Painter& pa, const Style& s, bool back) {
  if (back) {
    Path hair;
    hair.moveTo(160, 34).cubicTo(108, 32, 84, 62, 82, 112).cubicTo(80, 165, 76, 225, 60, 300).lineTo(260, 300)
        .cubicTo(244, 225, 240, 165, 238, 112).cubicTo(236, 62, 212, 32, 160, 34);
    pa.fill(hair, pa.linear({160, 40}, {160, 300}, {{0.0, s.hair}, {1.0, s.hairDark}}));
    return;
  }
  // The same points are written out again in paintCharacter for the shadow on the forehead. Change
  // both together, or the shadow no longer follows the fringe; the same holds for Sora's outline.
  const std::vector<Point> outline = {{217, 126}, {206, 90}, {199, 106}, {188, 86}, {178, 103}, {168, 84}, {158, 102},
                                      {148, 86},  {139, 103}, {128, 88}, {120, 104}, {110, 92}, {103, 126}};
  Path crown = fringe(outline);
  Path locks;
  locks.moveTo(100, 88).cubicTo(91, 140, 90, 205, 90, 266).cubicTo(100, 214, 106, 150, 115, 96);
  locks.moveTo(220, 88).cubicTo(229, 140, 230, 205, 230, 266).cubicTo(220, 214, 214, 150, 205, 96);
  Path hair = crown;
  hair.add(locks);
  const Mask hairMask = pa.mask(hair);
  // The colour stays even down to y 138 (30 + 0.45 * 240), below the lowest tip at 126, so only
  // the hanging locks darken.
  pa.fill(hair, pa.linear({160, 30}, {160, 270}, {{0.0, s.hair}, {0.45, s.hair}, {1.0, s.hairDark}}));
  paintGloss(pa, s, 160, hairMask);
  for (const auto& strand : std::vector<std::vector<Point>>{
           curve({150, 46}, {146, 64}, {142, 80}, {139, 101}),
           curve({172, 46}, {174, 62}, {176, 80}, {178, 101}),
           curve({128, 56}, {118, 74}, {112, 88}, {108, 112}),
           curve({194, 56}, {204, 74}, {210, 90}, {213, 118}),
           curve({100, 120}, {96, 160}, {94, 210}, {92, 252}),
           curve({220, 120}, {224, 160}, {226, 210}, {228, 252})}) {
    pa.taper(strand, 1.8, 0.4, withAlpha(s.hairDark, 0.8), &hairMask);
  }
}

// Works in the same two passes as Mio's hair, but the back ends at y 186, just below the chin, and
// the side pieces curl in at about the same height.
void paintSoraHair(Painter& pa, const Style& s, bool back) {
  if (back) {
    Path hair;
    hair.moveTo(160, 35).cubicTo(106, 33, 86, 66, 88, 114).cubicTo(90, 150, 94, 172, 102, 186).lineTo(218, 186)
        .cubicTo(226, 172, 230, 150, 232, 114).cubicTo(234, 66, 214, 33, 160, 35);
    pa.fill(hair, pa.linear({160, 40}, {160, 186}, {{0.0, s.hair}, {1.0, s.hairDark}}));
    return;
  }
  // A fringe swept towards the picture's left, with a side part.
  const std::vector<Point> outline = {{218, 120}, {208, 84}, {200, 104}, {190, 82}, {176, 104}, {168, 80}, {150, 101},
                                      {144, 82},  {128, 100}, {122, 86}, {108, 104}, {104, 94}, {100, 118}};
  Path crown = fringe(outline);
  Path sides;
  sides.moveTo(98, 88).cubicTo(88, 130, 90, 168, 103, 188).quadTo(112, 194, 120, 184).cubicTo(112, 160, 110, 122, 117, 98);
  sides.moveTo(222, 88).cubicTo(232, 130, 230, 168, 217, 188).quadTo(208, 194, 200, 184).cubicTo(208, 160, 210, 122, 203, 98);
  Path hair = crown;
  hair.add(sides);
  const Mask hairMask = pa.mask(hair);
  pa.fill(hair, pa.linear({160, 30}, {160, 194}, {{0.0, s.hair}, {0.5, s.hair}, {1.0, s.hairDark}}));
  paintGloss(pa, s, 158, hairMask);
  for (const auto& strand : std::vector<std::vector<Point>>{
           curve({176, 44}, {170, 62}, {160, 80}, {150, 99}),
           curve({190, 50}, {186, 66}, {180, 86}, {176, 102}),
           curve({140, 50}, {130, 66}, {124, 80}, {120, 96}),
           curve({104, 110}, {100, 140}, {102, 166}, {110, 184}),
           curve({216, 110}, {220, 140}, {218, 166}, {210, 184})}) {
    pa.taper(strand, 1.8, 0.4, withAlpha(s.hairDark, 0.75), &hairMask);
  }
  // A yellow star-shaped hair clip above the right temple.
  std::vector<Point> star;
  for (int k = 0; k < 10; ++k) {
    // Starts straight up, since y grows downwards, and turns 36 degrees a step. Even steps use the
    // long radius and odd ones the short, giving five points; the first is at (204, 64.5).
    const double angle = -pi / 2 + k * pi / 5;
    const double r = (k % 2) ? 4.2 : 9.5;
    star.push_back({204 + r * cosExact(angle), 74 + r * sinExact(angle)});
  }
  Path clip;
  clip.polygon(star);
  pa.fill(clip, pa.linear({204, 64}, {204, 84}, {{0.0, rgb(255, 236, 120)}, {1.0, rgb(246, 182, 40)}}));
  pa.fill(strokePath(star, 1.2, true), rgb(196, 128, 30));
}

}  // namespace

// Layers the figure from back to front: back hair, body with neck, face, front hair. Each part
// relies on the next to cover its rough edges, so the order matters.
void paintCharacter(Painter& pa, Who who, Expression expression, Eyes eyes) {
  const Style s = styleOf(who);
  const bool mio = who == Who::mio;
  // A separate layer lets the outline follow the figure's own silhouette. On the portrait's
  // canvas, already filled by the backdrop, there would be no such edge to trace.
  Canvas figure(pa.canvas().width(), pa.canvas().height());
  Painter fp(figure, pa.transform());
  if (mio) {
    paintMioHair(fp, s, true);
    paintMioBody(fp, s);
  } else {
    paintSoraHair(fp, s, true);
    paintSoraBody(fp, s);
  }
  // The fringe's outline also shades the forehead.
  Path fringeShadow = mio ? fringe({{217, 126}, {206, 90}, {199, 106}, {188, 86}, {178, 103}, {168, 84}, {158, 102},
                                    {148, 86}, {139, 103}, {128, 88}, {120, 104}, {110, 92}, {103, 126}})
                          : fringe({{218, 120}, {208, 84}, {200, 104}, {190, 82}, {176, 104}, {168, 80}, {150, 101},
                                    {144, 82}, {128, 100}, {122, 86}, {108, 104}, {104, 94}, {100, 118}});
  paintFace(fp, s, expression, eyes, fringeShadow);
  if (mio) {
    paintMioHair(fp, s, false);
  } else {
    paintSoraHair(fp, s, false);
  }
  figure.outline(outlineColour, 1.5 * fp.scale());
  pa.canvas().drawOver(figure);
}

// No part of the figure comes near the top-left corner, the highest being the crown at about y 31,
// so that pixel keeps the key colour.
Picture drawCharacter(Who who, Expression expression, Eyes eyes) {
  Canvas canvas(320, 300);
  Painter painter(canvas);
  paintCharacter(painter, who, expression, eyes);
  return keyed(canvas, characterKey);
}

Picture drawFace(Who who, Expression expression) {
  Canvas canvas(130, 150);
  const bool mio = who == Who::mio;
  const Rgba inner = mio ? rgb(196, 216, 246) : rgb(252, 222, 196);
  const Rgba outer = mio ? rgb(86, 104, 164) : rgb(196, 132, 104);
  canvas.fillAll(radial({65, 60}, 110, {{0.0, inner}, {1.0, outer}}));
  // Soft light dots behind the head.
  Painter light(canvas);
  Path dots;
  dots.circle(22, 30, 10).circle(108, 22, 7).circle(112, 100, 12);
  light.soft(dots, rgb(255, 255, 255, 0.35), 4);
  const double scale = 0.8;
  // Puts (160, 120), the middle of the face, at (65, 74) and scales by 0.8 about it. The chin at y
  // 181 lands at 122.8 and the crown at 31 lands at 2.8. The portrait thus shows x 78.75 to 241.25
  // and y 27.5 to 215 of the full picture.
  Painter painter(canvas, Transform::translate(-160, -120).then(Transform::scale(scale, scale)).then(Transform::translate(65, 74)));
  // The empty Eyes leaves both open, so a portrait never winks.
  paintCharacter(painter, who, expression, {});
  return flatten(canvas);
}

}  // namespace harlo::demo
